// The step editors by step id. The file step's editor is the import panel.
import type { ComponentType } from 'preact';
import type { EditorProps, StepId } from '../sessionTypes';
import { AgencyFeeEditor } from './AgencyFeeEditor';
import { AgencyStep } from './AgencyStep';
import { CompanyEditor } from './CompanyEditor';
import { ExtrasEditor } from './ExtrasEditor';
import { FeesEditor } from './FeesEditor';
import { McEditor } from './McEditor';
import { P2pEditor } from './P2pEditor';
import { PaydayEditor } from './PaydayEditor';
import { PlatformEditor } from './PlatformEditor';
import { RanksEditor } from './RanksEditor';
import { RateEditor } from './RateEditor';
import { RatesEditor } from './RatesEditor';
import { SeasonEditor } from './SeasonEditor';
import { TaxEditor } from './TaxEditor';
import { UnassignedEditor } from './UnassignedEditor';
import './editors.css';

export type Editor = ComponentType<EditorProps>;

export const stepEditors: Partial<Record<StepId, Editor>> & Record<Exclude<StepId, 'file'>, Editor> = {
  platform: PlatformEditor,
  season: SeasonEditor,
  fees: FeesEditor,
  company: CompanyEditor,
  rate: RateEditor,
  agencyFee: AgencyFeeEditor,
  rates: RatesEditor,
  agency: AgencyStep,
  p2p: P2pEditor,
  mc: McEditor,
  tax: TaxEditor,
  ranks: RanksEditor,
  unassigned: UnassignedEditor,
  extras: ExtrasEditor,
  payday: PaydayEditor,
};
