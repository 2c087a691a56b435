// Sampled in the desktop window (TB_TEST_EVAL) as `(this function)(plan)`: walks
// the account sheet one step per sample, as a person would click, and says in
// its answer when it needs something from outside the window (the code a
// browser or the mailbox shows, typed in by the suite). Steps of `plan`:
//   {do: "provider"}                 sign in with the provider button and the pasted code
//   {do: "mail", email}              sign in with an e-mailed code
//   {do: "create", password}         make the vault, keep the recovery key
//   {do: "ready"}                    wait until the books are saved in the vault
//   {do: "sign-out"}                 sign out from the account sheet
//   {do: "export-settings", password} save the settings file from the workspace sheet
//   {do: "import-settings", password} choose a settings file there, open it and replace the workspaces
// The answer: {step, need?, account, badge, notice, alert, log, member, workspaces, picked, done, failed?}.
(plan) => {
  const w = window;
  w.__polls = (w.__polls || 0) + 1;
  w.__step = w.__step || 0;
  w.__log = w.__log || [];
  const q = (selector) => document.querySelector(selector);
  const type = (el, value) => {
    el.value = value;
    el.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const account = q('.top-bar .account');
  // A closed sheet may stay in the page, hidden.
  const sheet = [...document.querySelectorAll('section.sheet[role=dialog]')].find((s) => s.getClientRects().length > 0);
  const inSheet = (selector) => (sheet ? sheet.querySelector(selector) : null);
  const button = (text) => [...(sheet || document).querySelectorAll('button')].find((b) => b.textContent.trim() === text && !b.disabled);
  const answer = (extra = {}) => ({
    step: plan[w.__step] ? plan[w.__step].do : 'end',
    account: account ? account.textContent : null,
    badge: q('.top-bar .account .badge') ? q('.top-bar .account .badge').textContent : null,
    notice: inSheet('.notice p') ? inSheet('.notice p').textContent : null,
    alert: inSheet('[role=alert]') ? inSheet('[role=alert]').textContent : null,
    log: w.__log,
    focus: document.activeElement ? document.activeElement.id || document.activeElement.tagName : null,
    member: (JSON.parse(localStorage.getItem('sb-tallybird-auth-token') || 'null') || { user: {} }).user.id || null,
    workspaces: [...document.querySelectorAll('#workspace-sheet .workspace-name')].map((n) => n.textContent),
    picked: w.__picked === undefined ? null : w.__picked,
    done: w.__step >= plan.length,
    ...extra,
  });
  const next = (what) => {
    w.__log.push(what);
    w.__step += 1;
    w.__acted = false;
    w.__typed = false;
    w.__submitted = false;
  };
  if (w.__polls < 5) return answer();
  if (location.pathname !== '/app') {
    history.pushState(null, '', '/app');
    w.dispatchEvent(new Event('tb:route'));
    return answer();
  }
  const step = plan[w.__step];
  if (!step) return answer();
  // Every step works in its sheet, the account's or the workspaces' (and the last one leaves it open to be seen).
  const sheetId = step.do.endsWith('-settings') ? 'workspace-sheet' : 'account-sheet';
  if (sheet && sheet.id !== sheetId) {
    sheet.querySelector('.sheet-close').click();
    return answer();
  }
  if (!sheet) {
    const opener = sheetId === 'workspace-sheet' ? q('.top-bar .workspace') : account;
    if (opener) opener.click();
    return answer();
  }
  // A code field: sent once the typed code is whole; until then it keeps the focus and asks for the code.
  const codeField = (field, whole, ask) => {
    if (!whole.test(field.value.trim())) {
      if (document.activeElement !== field) field.focus();
      return answer(ask);
    }
    const submit = [...field.form.querySelectorAll('button[type=submit]')].find((b) => !b.disabled);
    if (submit && !w.__submitted) {
      w.__submitted = true;
      submit.click();
    }
    return answer();
  };
  const signedIn = (email) => account && email && account.textContent.includes(email) && !inSheet('#sign-in-email');
  switch (step.do) {
    case 'provider': {
      if (w.__acted && account && account.textContent.trim() !== '로그인' && !inSheet('#sign-in-desktop-code') && !inSheet('#sign-in-email')) {
        next('provider: ' + account.textContent);
        return answer();
      }
      const field = inSheet('#sign-in-desktop-code');
      if (!field) {
        const start = button('구글 계정으로 계속하기');
        if (start && !w.__acted) {
          w.__acted = true;
          start.click();
        }
        return answer();
      }
      return codeField(field, /^[0-9a-f-]{36}$/, { need: 'provider-code' });
    }
    case 'mail': {
      if (signedIn(step.email)) {
        next('mail: ' + account.textContent);
        return answer();
      }
      const email = inSheet('#sign-in-email');
      if (email && !w.__acted) {
        w.__acted = true;
        type(email, step.email);
        setTimeout(() => button('코드 받기') && button('코드 받기').click(), 100);
        return answer();
      }
      const code = inSheet('#sign-in-code');
      if (!code) return answer();
      return codeField(code, /^\d{6}$/, { need: 'mail-code', email: step.email });
    }
    case 'create': {
      const first = inSheet('#vault-new-1');
      if (first && !w.__acted) {
        w.__acted = true;
        type(first, step.password);
        type(inSheet('#vault-new-2'), step.password);
        setTimeout(() => button('보관함 만들기') && button('보관함 만들기').click(), 200);
        return answer();
      }
      const kept = [...(sheet ? sheet.querySelectorAll('input[type=checkbox]') : [])].find((c) => c.parentElement.textContent.includes('복구 키를 따로 보관했어요'));
      if (kept && !kept.checked) {
        kept.click();
        return answer();
      }
      if (kept && kept.checked) {
        const done = [...(sheet ? sheet.querySelectorAll('button.primary') : [])].find((b) => !b.disabled);
        if (done) done.click();
        next('create');
      }
      return answer();
    }
    case 'ready': {
      if (account && account.textContent.includes('계정에 저장됨')) next('ready: ' + account.textContent);
      return answer();
    }
    case 'sign-out': {
      if (account && account.textContent.trim() === '로그인') {
        next('signed out');
        return answer();
      }
      const out = button('로그아웃');
      if (out && !w.__acted) {
        w.__acted = true;
        out.click();
      }
      return answer();
    }
    case 'export-settings': {
      const said = inSheet('.settings-export [role=alert]');
      if (said && said.textContent.endsWith('로 열어요')) {
        next('export: ' + said.textContent);
        return answer();
      }
      const first = inSheet('#settings-export-1');
      if (!first) {
        if (!w.__acted && button('파일로 내보내기')) {
          w.__acted = true;
          button('파일로 내보내기').click();
        }
        return answer();
      }
      if (!w.__typed) {
        w.__typed = true;
        type(first, step.password);
        type(inSheet('#settings-export-2'), step.password);
        setTimeout(() => button('잠가서 저장') && button('잠가서 저장').click(), 200);
      }
      return answer();
    }
    case 'import-settings': {
      const said = inSheet('.settings-import [role=status]');
      if (said && /^작업공간 \d+개를 가져왔어요$/.test(said.textContent)) {
        next('import: ' + said.textContent);
        return answer();
      }
      if (inSheet('.settings-export')) {
        button('그만두기').click();
        return answer();
      }
      // The question before replacing takes the place of the form.
      const question = inSheet('#settings-import-question');
      if (question) {
        if (!w.__submitted) {
          w.__submitted = true;
          button('바꾸기').click();
        }
        return answer({ question: question.textContent });
      }
      const field = inSheet('#settings-import-file');
      if (!field) {
        if (button('파일에서 가져오기')) button('파일에서 가져오기').click();
        return answer();
      }
      // The button beside the hidden file field opens the host's chooser, as a person would click it.
      const choose = field.nextElementSibling;
      if (choose.textContent === '설정 파일 고르기') {
        // Asked again a while after nothing came (a cancelled chooser), as a person tries once more.
        if (!w.__acted || (w.__chooses < 2 && w.__polls - w.__choseAt > 8)) {
          w.__chooses = (w.__chooses || 0) + 1;
          w.__choseAt = w.__polls;
          // How many files the field got, counted before the page reads and clears it.
          if (!w.__acted)
            document.addEventListener('change', (e) => {
              if (e.target.id === 'settings-import-file') w.__picked = e.target.files.length;
            }, true);
          w.__acted = true;
          choose.click();
        }
        return answer({ alert: said ? said.textContent : null });
      }
      if (!w.__typed) {
        w.__typed = true;
        type(inSheet('#settings-import-password'), step.password);
        setTimeout(() => button('열기') && button('열기').click(), 200);
      }
      return answer({ chosen: choose.textContent });
    }
    default:
      return answer({ failed: 'unknown step ' + step.do });
  }
}
