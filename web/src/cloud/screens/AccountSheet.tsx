// The account sheet: the sign-in form while signed out, then the account's
// e-mail, its vault and sign-out.
import { JOIN_STORAGE_KEY } from '../../app/startup';
import { accountHeading, useCloud, useVault, vaultHeading } from '../cloudContext';
import { AccountBody } from './AccountBody';
import { SheetFrame, type SheetProps } from './SheetFrame';

export function AccountSheet(props: SheetProps) {
  const { cloud, state } = useCloud();
  const { vault, vaultState } = useVault();
  const invited = props.open && sessionStorage.getItem(JOIN_STORAGE_KEY) !== null;
  return (
    <SheetFrame {...props} id="account-sheet" title={(state.phase !== 'signed-out' && vaultHeading(vaultState)) || accountHeading(state)}>
      {state.account && <p class="account-email">{state.account.email}</p>}
      {invited && <p class="sheet-note">팀 초대 링크로 들어오셨지만, 팀 기능이 아직 열리지 않아 지금은 초대를 받을 수 없어요.</p>}
      <AccountBody
        cloud={cloud}
        state={state}
        vault={vault}
        vaultState={vaultState}
        onSignedOut={props.onClose}
        onRecoveryKeyKept={props.onClose}
      />
    </SheetFrame>
  );
}
