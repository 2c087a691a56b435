// The account sheet: the sign-in form while signed out, then the account's
// e-mail, its vault, its team and sign-out.
import { useEffect, useState } from 'preact/hooks';
import { accountHeading, useCloud, useVault, vaultHeading } from '../cloudContext';
import { AccountBody } from './AccountBody';
import { SheetFrame, type SheetProps } from './SheetFrame';

export function AccountSheet(props: SheetProps) {
  const { cloud, state } = useCloud();
  const { vault, vaultState } = useVault();
  // The sheet stays mounted: each opening reads the team's lists again.
  const [openings, setOpenings] = useState(0);
  useEffect(() => {
    if (props.open) setOpenings((n) => n + 1);
  }, [props.open]);
  return (
    <SheetFrame {...props} id="account-sheet" title={(state.phase !== 'signed-out' && vaultHeading(vaultState)) || accountHeading(state)}>
      {state.account && <p class="account-email">{state.account.email}</p>}
      <AccountBody
        cloud={cloud}
        state={state}
        vault={vault}
        vaultState={vaultState}
        openings={openings}
        onSignedOut={props.onClose}
        onRecoveryKeyKept={props.onClose}
      />
    </SheetFrame>
  );
}
