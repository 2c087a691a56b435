#!/usr/bin/env bash
# The desktop window under Xvfb: the embedded interface loads, the platform is
# chosen, a scripted open dialog picks a donation CSV (its name shows in the file
# label) and the season's ZIP is saved to a scripted path, real loads
# of other addresses (/?start, /tools/bj) reach the interface, a save
# writes only to the dialog's path, drops reach the page, the lookup order and
# the policy hold, a print request reaches the host, and a screenshot is kept under build/artifacts/desktop/.
# Then sign-ins from the window against a `tallybird serve` on loopback: a provider
# sign-in ending on the site's desktop login page and an e-mailed code, with the
# vault key in a keyring of this run's own session bus, and once with no keyring; signed
# in, the settings file is saved and imported again through the page's file field.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TB_BUILD_DIR:-$ROOT/build}"
ART="$BUILD/artifacts/desktop"
FIX="$ROOT/tests/fixtures/host"
PY=/usr/bin/python3
WINDOW_SECONDS=30  # a ceiling: each window stops as soon as its page reports ready

for bin in tallybird-desktop tallybird-desktop-testsite; do
  [ -x "$BUILD/host/$bin" ] || { echo "빌드된 $bin 이 없어요 ($BUILD/host)" >&2; exit 1; }
done
mkdir -p "$ART"
WORK="$(mktemp -d)"
STARTED=()  # processes this suite started and stops
trap 'for p in "${STARTED[@]}"; do kill "$p" 2>/dev/null || true; done; sleep 0.5; rm -rf "$WORK" 2>/dev/null || true' EXIT
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# run_window NAME BINARY READY_EXPR: runs the window with the TB_* variables already
# exported, waits until the report's value satisfies READY_EXPR (Python, on `v`),
# takes a screenshot, and leaves the report in $WORK/NAME.json.
# An optional fourth argument names the run whose data folders to reuse.
run_window() {
  local name="$1" bin="$2" ready="$3" home="${4:-$1}"
  export TB_TEST_REPORT="$WORK/$name.json" TB_TEST_EXIT_AFTER_MS=$(((WINDOW_SECONDS + 10) * 1000))
  export XDG_DATA_HOME="$WORK/$home-data" XDG_CACHE_HOME="$WORK/$home-cache" TB_READY="$ready"
  rm -f "$TB_TEST_REPORT"
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    "$0" > "'"$ART/$name.log"'" 2>&1 &
    pid=$!
    # What the window needs from outside it while it runs (see the sign-in runs).
    driver=""
    if [ -n "${TB_SUITE_DRIVER:-}" ]; then '"$PY"' "$TB_SUITE_DRIVER" > "'"$ART/$name-driver.log"'" 2>&1 & driver=$!; fi
    for _ in $(seq 1 '"$((WINDOW_SECONDS * 4))"'); do
      if [ -f "$TB_TEST_REPORT" ] && '"$PY"' -c "import json,os,sys; v=json.load(open(os.environ[\"TB_TEST_REPORT\"]))[\"value\"]; sys.exit(0 if ($TB_READY) else 1)" 2>/dev/null; then
        break
      fi
      sleep 0.25
    done
    sleep 3
    import -window root "'"$ART/$name.png"'"
    kill "$pid" $driver 2>/dev/null
    wait "$pid" 2>/dev/null || true
  ' "$bin"
  unset TB_TEST_REPORT TB_TEST_EXIT_AFTER_MS TB_READY
  [ -f "$WORK/$name.json" ] || { echo "$name: 창이 보고를 남기지 않았어요 (로그: $ART/$name.log)" >&2; return 1; }
  cp "$WORK/$name.json" "$ART/$name.json"
}

# Stands in for the system's default handler of web and mail addresses: records them.
OPENED="$WORK/opened.txt"
fake_opener() {  # fake_opener DATA_HOME CONFIG_HOME
  mkdir -p "$1/applications" "$2"
  printf '#!/bin/sh\necho "$1" >> "%s"\n' "$OPENED" > "$1/applications/tb-opener.sh"
  chmod +x "$1/applications/tb-opener.sh"
  printf '[Desktop Entry]\nType=Application\nName=opener\nExec=%s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n' \
    "$1/applications/tb-opener.sh" > "$1/applications/tb-opener.desktop"
  printf '[Default Applications]\nx-scheme-handler/http=tb-opener.desktop\nx-scheme-handler/https=tb-opener.desktop\nx-scheme-handler/mailto=tb-opener.desktop\nx-scheme-handler/tel=tb-opener.desktop\n' \
    > "$2/mimeapps.list"
}
fake_opener "$WORK/testsite-data" "$WORK/testsite-config"

# 1. The small test site: every bridge operation and the scheme's answers.
CSV="$FIX/donations_round1.csv"
SAVED="$WORK/saved/정산_시험.zip"
mkdir -p "$WORK/saved"
echo "이 파일은 그대로 있어야 해요" > "$WORK/saved/untouched.txt"
export TB_SCRIPTED_DIALOGS="[[\"open\", [\"$CSV\"]], [\"save\", \"$SAVED\"], [\"cancel\"]]"
export TB_TEST_DROP="[{\"x\": 300, \"y\": 150, \"paths\": [\"$CSV\"]}, {\"x\": 20, \"y\": 20, \"paths\": [\"$CSV\"]}]"
export TB_TEST_SCRIPT="$(cat <<'JS'
(async () => {
  const r = {};
  const post = (msg) => window.webkit.messageHandlers.tallybird.postMessage(msg);
  const probe = async (path) => {
    const res = await fetch(path);
    const text = await res.text();
    return { status: res.status, type: res.headers.get("content-type"), nosniff: res.headers.get("x-content-type-options"),
             csp: res.headers.get("content-security-policy"), text: text.slice(0, 2000) };
  };
  try {
    // On a busy machine the page's module may still be starting when the load is reported.
    for (let i = 0; i < 200 && !window.tbOpen; ++i) await new Promise((done) => setTimeout(done, 50));
    await window.tbOpen();
    r.reread = (await fetch("/__bridge/file/" + "0".repeat(32))).status;
    r.save = await window.tbSave("정산_시험.zip", "PK-시험");
    r.cancelled = await post({ op: "saveFile", name: "x.zip", title: "정산 ZIP 저장", filterName: "ZIP", extensions: ["zip"] });
    r.forgedSave = (await fetch("/__bridge/save/" + "0".repeat(32), { method: "POST", body: "x" })).status;
    r.badScheme = await post({ op: "openExternal", url: "file:///etc/passwd" });
    // A scripted run records the print request instead of opening the system's dialog.
    r.print = await post({ op: "print" });
    r.unknownOp = await post({ op: "readFile", path: "/etc/passwd" }).then(() => "answered", (e) => String(e.message || e));
    r.toolsBj = await probe("/tools/bj");
    r.privacy = await probe("/privacy");
    r.app = await probe("/app");
    r.wasm = await probe("/assets/core.wasm");
    // The URL parser folds "%2e%2e" away before the host sees it; an encoded backslash reaches the host.
    r.climbDots = await probe("/%2e%2e/%2e%2e/etc/passwd");
    r.climbSlash = (await fetch("/assets/..%5c..%5cetc%5cpasswd")).status;
    try { eval("1"); r.evalAllowed = true; } catch (e) { r.evalAllowed = false; }
    r.inlineRan = window.__inlineRan === true;
    // Link takeover: only new-window clicks on http/https/mailto/tel links leave for the system.
    const click = (id, init = {}) =>
      document.getElementById(id).dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init }));
    document.getElementById("handled-https").addEventListener("click", (e) => e.preventDefault());
    // Whether each click's default was taken (by the host script, or by the page itself for the last one).
    r.taken = [click("blank-https"), click("ctrl-mailto", { ctrlKey: true }), click("blank-inside"),
               click("blank-ftp"), click("alt-https", { altKey: true }), click("handled-https")].map((kept) => !kept);
    await new Promise((done) => setTimeout(done, 500));
    r.afterLinks = location.href;
    r.secure = window.isSecureContext;
    localStorage.setItem("tallybird:probe", "1");
  } catch (e) {
    r.error = String((e && e.stack) || e);
  }
  window.__suite = r;
  // A stray navigation (what an unhandled drop would do) must not leave the interface.
  location.href = "file:///etc/hostname";
})();
JS
)"
export TB_TEST_EVAL='({label: document.querySelector("[data-testid=file-label]")?.textContent ?? null, suite: window.__suite ?? null, drops: window.__drops ?? null})'
XDG_CONFIG_HOME="$WORK/testsite-config" run_window testsite "$BUILD/host/tallybird-desktop-testsite" 'v and v.get("suite") and len(v.get("drops") or []) == 2'
unset TB_SCRIPTED_DIALOGS TB_TEST_DROP TB_TEST_SCRIPT TB_TEST_EVAL

OPENED="$OPENED" SAVED="$SAVED" CSV="$CSV" WORK="$WORK" "$PY" - "$WORK/testsite.json" <<'PY'
import json, os, re, sys
report = json.load(open(sys.argv[1]))
v, s = report["value"], report["value"]["suite"]
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
csv_text = open(os.environ["CSV"], encoding="utf-8").read()
check(report["uri"] == "tallybird://app/index.html", f"window left the interface: {report['uri']}")
check(v["label"] == "donations_round1.csv", f"file label: {v['label']!r}")
check("error" not in s, f"page error: {s.get('error')}")
dialogs = report["dialogs"]
check([d["kind"] for d in dialogs] == ["open", "save", "save", "print"], f"dialogs asked: {dialogs}")
check(dialogs[0]["title"] == "후원 파일 선택 (CSV · 위플랩 엑셀, 여러 회차 가능)" and dialogs[0]["filterName"] == "CSV · 엑셀"
      and dialogs[0]["extensions"] == ["csv", "txt", "xlsx"], f"open dialog: {dialogs[0]}")
check(dialogs[1]["title"] == "ZIP 저장" and dialogs[1]["suggestedName"] == "정산_시험.zip", f"save dialog: {dialogs[1]}")
check(s["reread"] == 404, f"unknown read token: {s['reread']}")
check(s["save"] == {"status": 200, "text": "저장했어요."}, f"save: {s['save']}")
check(os.path.exists(os.environ["SAVED"]) and open(os.environ["SAVED"], encoding="utf-8").read() == "PK-시험", "saved bytes")
check(sorted(os.listdir(os.path.dirname(os.environ["SAVED"]))) == ["untouched.txt", "정산_시험.zip"], "only the chosen path is written")
check(s["cancelled"] is None, f"cancelled save: {s['cancelled']}")
check(s["forgedSave"] == 403, f"save without a dialog: {s['forgedSave']}")
check(s["badScheme"] is False, f"file: link handed out: {s['badScheme']}")
check(s.get("print") is True, f"print request not answered: {s.get('print')}")
check("알 수 없는 요청" in s["unknownOp"], f"unknown op: {s['unknownOp']}")
check(s["toolsBj"]["status"] == 200 and 'data-page="bj"' in s["toolsBj"]["text"], f"/tools/bj: {s['toolsBj']}")
check('data-page="privacy"' in s["privacy"]["text"], "/privacy -> /privacy.html")
check("data-testid=\"file-label\"" in s["app"]["text"], "/app -> /index.html")
app = s["app"]
check(app["type"] == "text/html; charset=utf-8" and app["nosniff"] == "nosniff", f"html headers: {app}")
csp = app["csp"] or ""
nonce = re.search(r"'nonce-([^']+)'", csp)
check(nonce is not None and f'<script nonce="{nonce.group(1)}">' in app["text"], "nonce on the inline script and in the policy")
check("script-src 'self' 'wasm-unsafe-eval' 'sha256-" in csp and "object-src 'none'" in csp, f"policy: {csp}")
check(s["wasm"]["type"] == "application/wasm" and s["wasm"]["csp"] is None, f"wasm: {s['wasm']}")
check(s["climbDots"]["status"] == 200 and "Tallybird 시험 화면" in s["climbDots"]["text"], f"dotted path: {s['climbDots']}")
check(s["climbSlash"] == 400, f"backslash path: {s['climbSlash']}")
check(s["evalAllowed"] is False and s["inlineRan"] is True, "policy enforced: eval refused, admitted inline script ran")
check(s["secure"] is True, "secure context")
inside = next((d for d in v["drops"] if d["x"] == 300), {})
outside = next((d for d in v["drops"] if d["x"] == 20), {})
check(inside.get("inZone") and inside.get("files") and inside["files"][0]["text"] == csv_text, f"drop in zone: {inside}")
check(outside.get("inZone") is False and outside.get("files") == [], f"drop outside zone: {outside}")
opened = open(os.environ["OPENED"], encoding="utf-8").read().split() if os.path.exists(os.environ["OPENED"]) else []
check(opened == ["https://example.com/%EC%83%88%EC%B0%BD?q=1", "mailto:help@example.com"], f"handed to the system: {opened}")
check(s["taken"] == [True, True, False, False, False, True], f"clicks taken over: {s['taken']}")
check(s["afterLinks"] == "tallybird://app/index.html", f"after link clicks: {s['afterLinks']}")
storage = os.path.join(os.environ["WORK"], "testsite-data", "com.tallybird.app")
check(os.path.isdir(storage), f"no application-data folder at {storage}")
for f in failures:
    print("desktop (test site):", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "desktop: test site ok ($ART/testsite.png)"

# Local storage written in that run is there in the next one.
export TB_TEST_EVAL='({probe: localStorage.getItem("tallybird:probe")})'
run_window restart "$BUILD/host/tallybird-desktop-testsite" 'v and v.get("probe") == "1"' testsite
unset TB_TEST_EVAL
"$PY" -c 'import json,sys; v=json.load(open(sys.argv[1]))["value"]; sys.exit(0 if v and v.get("probe") == "1" else "desktop (restart): local storage was lost")' \
  "$WORK/restart.json"
echo "desktop: local storage kept across runs"

# 2. Real drags from another window: one onto the drop zone, one beside it. The
# test page does not cancel stray drops, so WebKit asks to open file://… and the
# host must refuse.
export TB_TEST_REPORT="$WORK/drag.json" TB_TEST_EXIT_AFTER_MS=20000
export XDG_DATA_HOME="$WORK/drag-data" XDG_CACHE_HOME="$WORK/drag-cache"
export TB_TEST_EVAL='({drops: window.__drops ?? null})'
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  "$0" > "'"$ART/drag.log"'" 2>&1 &
  app=$!
  '"$PY"' "'"$ROOT/scripts/suites/desktop_drag_source.py"'" "file://'"$CSV"'" &
  source=$!
  drops() {  # how many drops the page has seen so far (-1 before it reports)
    '"$PY"' -c "import json,os; v=json.load(open(os.environ[\"TB_TEST_REPORT\"]))[\"value\"]; print(len(v[\"drops\"]))" 2>/dev/null || echo -1
  }
  xdotool search --sync --name tallybird-drag-source > /dev/null
  for _ in $(seq 1 40); do [ "$(drops)" = 0 ] && break; sleep 0.25; done
  drag() {  # drag X Y: from the source window to (X, Y) on the screen; a busy machine may need a second try
    local before
    before=$(drops)
    for attempt in 1 2 3; do
      xdotool mousemove 50 860 mousedown 1
      for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((50 + ($1 - 50) * step / 10)) $((860 + ($2 - 860) * step / 10))
        sleep 0.15
      done
      sleep 0.5
      xdotool mouseup 1
      for _ in $(seq 1 12); do [ "$(drops)" != "$before" ] && return; sleep 0.25; done
    done
  }
  drag 300 150
  drag 640 500
  import -window root "'"$ART/drag.png"'"
  kill "$source" "$app" 2>/dev/null
  wait 2>/dev/null || true
' "$BUILD/host/tallybird-desktop-testsite"
unset TB_TEST_REPORT TB_TEST_EXIT_AFTER_MS TB_TEST_EVAL
[ -f "$WORK/drag.json" ] && cp "$WORK/drag.json" "$ART/drag.json"
CSV="$CSV" "$PY" - "$WORK/drag.json" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))
drops = (r["value"] or {}).get("drops") or []
csv_text = open(os.environ["CSV"], encoding="utf-8").read()
inside = [d for d in drops if d["inZone"]]
outside = [d for d in drops if not d["inZone"]]
failures = []
if r["uri"] != "tallybird://app/index.html":
    failures.append(f"a drop navigated the window to {r['uri']}")
if len(inside) != 1 or [f["text"] for f in inside[0]["files"]] != [csv_text] or abs(inside[0]["x"] - 300) > 2:
    failures.append(f"drop on the zone: {inside}")
if len(outside) != 1:
    failures.append(f"drop beside the zone: {outside}")
for f in failures:
    print("desktop (drag):", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "desktop: real drags ok ($ART/drag.png)"

# 3. The real interface, when it was built: answer the platform question, open a
# CSV through the dialog, save the season's ZIP to the dialog's path, then set a
# weekly pay day and save its calendar file through the next dialog.
if [ ! -f "$ROOT/web/dist/index.html" ]; then
  echo "desktop: web/dist 가 없어 실제 화면 검사는 건너뛰어요"
  exit 0
fi
ZIP="$WORK/saved/정산_바탕화면.zip"
ICS="$WORK/saved/정산주기.ics"
export TB_SCRIPTED_DIALOGS="[[\"open\", [\"$CSV\"]], [\"save\", \"$ZIP\"], [\"save\", \"$ICS\"]]"
# Polled: go to /app as a user would (the start link), then one step per poll as a person would click.
export TB_TEST_EVAL='(() => {
  // A second after load, when the shell listens for route changes, as a person would click.
  window.__polls = (window.__polls || 0) + 1;
  if (window.__polls < 5) return {phase: "loading"};
  if (location.pathname !== "/app") {
    const start = document.querySelector("a[href=\"/app\"]");
    if (start) start.click();
    else { history.pushState(null, "", "/app"); window.dispatchEvent(new Event("tb:route")); }
    return {phase: "navigating"};
  }
  const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent === text);
  const label = document.querySelector("[data-testid=file-label]")?.textContent ?? null;
  const state = {phase: "app", label, alert: document.querySelector("[role=alert]")?.textContent ?? null,
                 question: document.querySelector(".flow-question")?.textContent ?? null,
                 message: document.querySelector(".export-message")?.textContent ?? null};
  const platform = [...document.querySelectorAll("button.platform-choice")].find((b) => b.querySelector(".platform-label")?.textContent === "팬더티비");
  if (!window.__platform && platform) { window.__platform = true; platform.click(); return state; }
  const pick = document.querySelector("[data-testid=pick-files]");
  if (pick && !window.__picked) { window.__picked = true; pick.click(); return state; }
  const overview = document.querySelector(".flow-top button.link");
  if (label && overview && !window.__overview && document.querySelector(".analysis.done")) { window.__overview = true; overview.click(); return state; }
  if (label && button("엑셀 받기") && !window.__exported) { window.__exported = true; button("엑셀 받기").click(); return state; }
  // Then the pay schedule: every Monday, and its calendar file saved through the dialog.
  const card = document.querySelector(".pay-date-card");
  state.calendar = card?.querySelector("[role=status]")?.textContent ?? null;
  if (!card || !(state.message || "").endsWith("파일을 저장했어요")) return state;
  // In sight for the screenshot taken once the file is saved.
  if (state.calendar) { card.scrollIntoView({block: "center"}); return state; }
  const weekly = [...card.querySelectorAll("label.segment")].find((l) => l.textContent === "매주")?.querySelector("input");
  const monday = [...card.querySelectorAll("button")].find((b) => b.textContent === "월요일");
  const save = [...card.querySelectorAll("button")].find((b) => b.textContent === "캘린더에 반복 알림 넣기");
  if (!monday && weekly && !weekly.checked) weekly.click();
  else if (monday && monday.getAttribute("aria-pressed") !== "true") monday.click();
  else if (save && !window.__calendar) { window.__calendar = true; save.click(); }
  return state;
})()'
run_window interface "$BUILD/host/tallybird-desktop" 'v and (v.get("calendar") or "").startswith("캘린더 파일을")'
unset TB_SCRIPTED_DIALOGS TB_TEST_EVAL
if ZIP="$ZIP" ICS="$ICS" "$PY" - "$WORK/interface.json" <<'PY'
import json, os, sys, zipfile
r = json.load(open(sys.argv[1]))
v = r["value"] or {}
label = v.get("label") or ""
asked = [d["kind"] for d in r["dialogs"]]
zip_path, ics_path = os.environ["ZIP"], os.environ["ICS"]
names = zipfile.ZipFile(zip_path).namelist() if os.path.exists(zip_path) else []
ics = open(ics_path, encoding="utf-8", newline="").read() if os.path.exists(ics_path) else ""
calendar_dialog = r["dialogs"][2] if len(r["dialogs"]) > 2 else {}
if (not r["uri"].startswith("tallybird://app/") or asked != ["open", "save", "save"] or not label.startswith("donations round1 · 후원 2건")
        or "은행_대량이체.xlsx" not in names
        or v.get("calendar") != "캘린더 파일을 저장했어요. 열면 캘린더에 추가돼요"
        or calendar_dialog.get("suggestedName") != "정산주기_매주월요일.ics" or calendar_dialog.get("extensions") != ["ics"]
        or not ics.startswith("BEGIN:VCALENDAR\r\n") or "\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n" not in ics):
    print(f"desktop (interface): uri {r['uri']}, dialogs {r['dialogs']}, label {label!r}, message {v.get('message')!r}, "
          f"calendar {v.get('calendar')!r}, page alert {v.get('alert')!r}, question {v.get('question')!r}, zip {names}, "
          f"ics {ics[:200]!r}", file=sys.stderr)
    sys.exit(1)
PY
then echo "desktop: interface ok, calendar file saved ($ART/interface.png)"
else exit 1
fi

# Real loads of other addresses inside the window (not history moves): "/?start"
# opens /app, and a path that names no file ("/tools/bj") still loads the interface.
# On the way: the home carousel's slides and the workspace sheet, loaded on demand.
export TB_TEST_EVAL='(() => {
  try {
    window.__polls = (window.__polls || 0) + 1;
    const r = JSON.parse(sessionStorage.getItem("suite") || "{}");
    const save = () => sessionStorage.setItem("suite", JSON.stringify(r));
    const path = location.pathname + location.search;
    if (window.__polls < 5) return r;
    if (!r.home) {
      const slides = document.querySelectorAll("[aria-roledescription=\"슬라이드\"]").length;
      if (!slides) return r;
      r.home = {path, slides};
      save();
      location.replace("/?start&x=1");
    } else if (!r.app) {
      const workspace = document.querySelector("[aria-label=\"작업공간: 기본\"]");
      if (!workspace) return r;
      r.app = {path};
      save();
      workspace.click();
    } else if (!r.sheet) {
      const text = document.querySelector("#workspace-sheet")?.textContent ?? "";
      if (!text.includes("지금 열린 작업공간")) return r;
      r.sheet = true;
      save();
      // The old document keeps answering polls until the new one replaces it.
      window.__left = true;
      location.assign("/tools/bj");
    } else if (!r.tools) {
      if (window.__left) return r;
      const heading = document.querySelector("main h1")?.textContent;
      if (!heading) return r;
      r.tools = {path, heading};
      save();
    }
    return r;
  } catch (e) {
    return {error: String(e)};
  }
})()'
run_window addresses "$BUILD/host/tallybird-desktop" 'v and v.get("tools")'
unset TB_TEST_EVAL
"$PY" - "$WORK/addresses.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
v = r["value"] or {}
expected = {"home": {"path": "/index.html", "slides": 8}, "app": {"path": "/app?x=1"}, "sheet": True,
            "tools": {"path": "/tools/bj", "heading": "무료 도구"}}
if v != expected:
    print(f"desktop (addresses): uri {r['uri']}, got {v}, expected {expected}", file=sys.stderr)
    sys.exit(1)
PY
echo "desktop: real loads of /?start and /tools/bj ok ($ART/addresses.png)"

# 4. Signing in from the window against a `tallybird serve` on loopback with its
# development mailbox and a stub provider. The window is pointed at that server
# (TB_WEB_ORIGIN); its page walks the account sheet (desktop_sign_in.js) and the
# driver (desktop_sign_in_driver.py) plays the system browser and the mailbox.
CLI="$BUILD/cli/tallybird"
[ -x "$CLI" ] || { echo "빌드된 tallybird 가 없어요 ($BUILD/cli)" >&2; exit 1; }
command -v gnome-keyring-daemon > /dev/null && command -v secret-tool > /dev/null \
  || { echo "gnome-keyring 과 libsecret-tools 가 없어요" >&2; exit 1; }
node "$ROOT/web/tests/e2e/stubProvider.mjs" > "$WORK/stub.txt" 2> "$ART/stub.log" &
STARTED+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/stub.txt" ] && break; sleep 0.1; done
STUB="$(head -1 "$WORK/stub.txt")"
PORT="$("$PY" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
SITE="http://127.0.0.1:$PORT"
TB_PUBLIC_ORIGIN="$SITE" TB_OAUTH_GOOGLE_AUTHORIZE_URL="$STUB/authorize" TB_OAUTH_GOOGLE_TOKEN_URL="$STUB/token" \
  TB_OAUTH_GOOGLE_USERINFO_URL="$STUB/userinfo" TB_OAUTH_GOOGLE_CLIENT_ID=stub-client \
  TB_OAUTH_GOOGLE_CLIENT_SECRET=stub-client-secret \
  "$CLI" serve --port "$PORT" --root "$ROOT/web/dist" --data "$WORK/serve-data" --dev-mailbox > "$ART/serve.log" 2>&1 &
STARTED+=($!)
for _ in $(seq 1 100); do "$PY" -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=2)' "$SITE/api/auth/providers" 2>/dev/null && break; sleep 0.2; done

# A session bus of this run with an unlocked keyring of its own (CI has neither).
mkdir -p "$WORK/runtime" && chmod 700 "$WORK/runtime"
export XDG_RUNTIME_DIR="$WORK/runtime"
BUS="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)"
STARTED+=("$(sed -n 2p <<< "$BUS")")
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p <<< "$BUS")"
printf 'desktop-suite' | XDG_DATA_HOME="$WORK/keyring-data" gnome-keyring-daemon --foreground --unlock --components=secrets > "$ART/keyring.log" 2>&1 &
STARTED+=($!)
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
    | grep -q 'boolean true' && break
  sleep 0.1
done
vault_keys() { secret-tool search --all xdg:schema com.tallybird.app.VaultKey 2>/dev/null | grep -c '^secret = ' || true; }

PASSWORD='바탕화면 보관 비밀번호 2027'
export TB_WEB_ORIGIN="$SITE" TB_SUITE_DRIVER="$ROOT/scripts/suites/desktop_sign_in_driver.py"
export TB_SITE="$SITE" TB_ROOT="$ROOT" TB_ART="$ART" TB_PROVIDER_EMAIL="desk.provider@crew.kr"
SIGN_IN_JS="$(cat "$ROOT/scripts/suites/desktop_sign_in.js")"
plan() { export TB_TEST_EVAL="($SIGN_IN_JS)($1)"; }
OPENED="$WORK/signin-opened.txt" fake_opener "$WORK/signin-data" "$WORK/signin-config"
export TB_OPENED="$WORK/signin-opened.txt"

# 4a. Provider sign-in through the desktop login page, then a new vault.
plan '[{"do": "provider"}, {"do": "create", "password": "'"$PASSWORD"'"}, {"do": "ready"}]'
XDG_CONFIG_HOME="$WORK/signin-config" WINDOW_SECONDS=120 run_window signin "$BUILD/host/tallybird-desktop" 'v and (v.get("done") or v.get("failed"))'
MEMBER="$("$PY" -c 'import json,sys; print(json.load(open(sys.argv[1]))["value"].get("member") or "")' "$WORK/signin.json")"
KEYRING_KEY="$(secret-tool lookup xdg:schema com.tallybird.app.VaultKey member "$MEMBER" 2>/dev/null || true)"
KEYS_AFTER_SIGN_IN="$(vault_keys)"

# 4a+. Signed in with the vault open (its key from the keyring): the workspace sheet
# saves the settings file through the save dialog, then imports one sealed by the CLI
# through the page's own file field, which the host answers with its open dialog.
SETTINGS_OUT="$WORK/saved/정산설정_바탕화면.json"
SETTINGS_IN="$WORK/saved/정산설정_두팀.json"
SETTINGS_PASSWORD='옮길 설정 비밀번호 2027'
echo '{"v":2,"active":"b","list":[{"id":"a","name":"A팀"},{"id":"b","name":"B팀"}],"states":{}}' \
  | TALLYBIRD_PASSWORD="$SETTINGS_PASSWORD" "$CLI" settings seal --out "$SETTINGS_IN" > /dev/null
# The first choice is cancelled: the field must be free to ask again.
export TB_SCRIPTED_DIALOGS="[[\"save\", \"$SETTINGS_OUT\"], [\"cancel\"], [\"open\", [\"$SETTINGS_IN\", \"$CSV\"]]]"
plan '[{"do": "ready"}, {"do": "export-settings", "password": "'"$SETTINGS_PASSWORD"'"}, {"do": "import-settings", "password": "'"$SETTINGS_PASSWORD"'"}]'
XDG_CONFIG_HOME="$WORK/signin-config" WINDOW_SECONDS=120 run_window settings "$BUILD/host/tallybird-desktop" 'v and (v.get("done") or v.get("failed"))' signin
unset TB_SCRIPTED_DIALOGS
EXPORTED="$(TALLYBIRD_PASSWORD="$SETTINGS_PASSWORD" "$CLI" settings open "$SETTINGS_OUT" 2>&1 || true)"
EXPORTED="$EXPORTED" "$PY" - "$WORK/settings.json" <<'PY'
import json, os, sys
r = json.load(open(sys.argv[1]))
v, failures = r["value"] or {}, []
def check(ok, what):
    if not ok:
        failures.append(what)
check(v.get("done") and not v.get("failed"), f"stopped at {v.get('step')!r} (log {v.get('log')}, alert {v.get('alert')!r})")
check([d["kind"] for d in r["dialogs"]] == ["save", "open", "open"], f"dialogs asked: {r['dialogs']}")
save = r["dialogs"][0] if r["dialogs"] else {}
check(save.get("suggestedName", "").startswith("정산설정_") and save.get("extensions") == ["json"], f"save dialog: {save}")
# The field takes one file of the types it accepts, even when the answer offers two.
field = r["dialogs"][2] if len(r["dialogs"]) > 2 else {}
check(field.get("multiple") is False and field.get("mimeTypes") == ["application/json"], f"file field's dialog: {field}")
check(v.get("picked") == 1, f"files the field got: {v.get('picked')}")
try:
    exported = json.loads(os.environ["EXPORTED"])
except ValueError:
    exported = None
check(exported and [w["name"] for w in exported["list"]] == ["기본"], f"the saved file opens with the CLI: {os.environ['EXPORTED'][:300]!r}")
log = v.get("log", [])
check(len(log) == 3 and log[1].startswith("export: 정산설정_") and log[2] == "import: 작업공간 2개를 가져왔어요", f"steps: {log}")
check(v.get("workspaces") == ["A팀", "B팀"], f"workspaces after the import: {v.get('workspaces')}")
for f in failures:
    print("desktop (settings file):", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "desktop: settings file saved and imported through the page's file field ok ($ART/settings.png)"

# 4b. The next start opens the vault with the key from the keyring, without the
# password; signing out takes the key away; an e-mailed code signs in again.
plan '[{"do": "ready"}, {"do": "sign-out"}, {"do": "mail", "email": "desk.mail@crew.kr"}]'
XDG_CONFIG_HOME="$WORK/signin-config" WINDOW_SECONDS=120 run_window reopen "$BUILD/host/tallybird-desktop" 'v and (v.get("done") or v.get("failed"))' signin
KEYS_AFTER_SIGN_OUT="$(vault_keys)"

# 4c. No keyring reachable (no session bus): the key lasts for the run only and the window says so.
plan '[{"do": "mail", "email": "desk.nokeyring@crew.kr"}, {"do": "create", "password": "'"$PASSWORD"'"}, {"do": "ready"}]'
DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" WINDOW_SECONDS=120 run_window nokeyring "$BUILD/host/tallybird-desktop" 'v and (v.get("done") or v.get("failed"))'
unset TB_TEST_EVAL TB_SUITE_DRIVER TB_WEB_ORIGIN

MEMBER="$MEMBER" KEYRING_KEY="$KEYRING_KEY" PASSWORD="$PASSWORD" KEYS_AFTER_SIGN_IN="$KEYS_AFTER_SIGN_IN" \
  KEYS_AFTER_SIGN_OUT="$KEYS_AFTER_SIGN_OUT" WORK="$WORK" ART="$ART" "$PY" - <<'PY'
import base64, hashlib, json, os, sqlite3, sys, unicodedata
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

work, failures = os.environ["WORK"], []
def check(ok, what):
    if not ok:
        failures.append(what)
def report(name):
    return json.load(open(os.path.join(work, name + ".json")))["value"] or {}
def vault_key(member):
    """The member's vault key as the password opens it from the server's row."""
    row = sqlite3.connect(os.path.join(work, "serve-data", "accounts.sqlite")).execute(
        "SELECT kdf, key_by_pass FROM vaults WHERE user_id = ?", (member,)).fetchone()
    if not row:
        return None
    kdf, box = json.loads(row[0]), base64.b64decode(row[1])
    password = hashlib.pbkdf2_hmac("sha256", unicodedata.normalize("NFC", os.environ["PASSWORD"]).encode(),
                                   base64.b64decode(kdf["salt"]), kdf["iter"], 32)
    return AESGCM(password).decrypt(box[:12], box[12:], None)
def on_disk(key, home):
    """Window files under the run's data and cache folders that hold the key in any plain form."""
    forms = [key, base64.b64encode(key), key.hex().encode()]
    hits = []
    for folder in (f"{home}-data", f"{home}-cache"):
        for dirpath, _, files in os.walk(os.path.join(work, folder)):
            for f in files:
                data = open(os.path.join(dirpath, f), "rb").read()
                if any(form in data for form in forms):
                    hits.append(os.path.join(dirpath, f))
    return hits

signin, reopen, nokeyring = report("signin"), report("reopen"), report("nokeyring")
for name, v in (("signin", signin), ("reopen", reopen), ("nokeyring", nokeyring)):
    check(v.get("done") and not v.get("failed"), f"{name}: stopped at {v.get('step')!r} (log {v.get('log')}, alert {v.get('alert')!r})")
check(any("desk.provider@crew.kr" in line for line in signin.get("log", [])), f"provider sign-in: {signin.get('log')}")
check(signin.get("notice") is None, f"a keyring was there, yet: {signin.get('notice')!r}")
key = vault_key(os.environ["MEMBER"])
check(key is not None and base64.b64decode(os.environ["KEYRING_KEY"] or "") == key,
      "the keyring holds the member's vault key")
check(os.environ["KEYS_AFTER_SIGN_IN"] == "1", f"keyring items after sign-in: {os.environ['KEYS_AFTER_SIGN_IN']}")
if key:
    check(on_disk(key, "signin") == [], f"vault key in clear on disk: {on_disk(key, 'signin')}")
steps = reopen.get("log", [])
check(len(steps) >= 2 and steps[0].startswith("ready:") and steps[1] == "signed out",
      f"reopened without the password, then signed out: {steps}")
check(os.environ["KEYS_AFTER_SIGN_OUT"] == "0", f"keyring items after sign-out: {os.environ['KEYS_AFTER_SIGN_OUT']}")
check(any("desk.mail@crew.kr" in line for line in reopen.get("log", [])), f"e-mail sign-in: {reopen.get('log')}")
check((nokeyring.get("notice") or "").startswith("이 PC의 키링을 쓸 수 없어서"), f"no keyring, notice: {nokeyring.get('notice')!r}")
lost = vault_key(nokeyring.get("member") or "")
check(lost is not None and on_disk(lost, "nokeyring") == [], "without a keyring the key stays off the disk")
check("키링을 쓸 수 없어" in open(os.path.join(os.environ["ART"], "nokeyring.log"), encoding="utf-8").read(), "the host says why")
for f in failures:
    print("desktop (sign-in):", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
echo "desktop: sign-in through the desktop login page and by mailed code, vault key in the keyring ok ($ART/signin.png, $ART/desktop-login.png)"
