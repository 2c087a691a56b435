#!/usr/bin/env bash
# The desktop window under Xvfb: the embedded interface loads, the platform is
# chosen, a scripted open dialog picks a donation CSV (its name shows in the file
# label) and the season's ZIP is saved to a scripted path, real loads
# of other addresses (/?start, /tools/bj) reach the interface, a save
# writes only to the dialog's path, drops reach the page, the lookup order and
# the policy hold, a print request reaches the host, and a screenshot is kept under build/artifacts/desktop/.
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
trap 'sleep 0.5; rm -rf "$WORK" 2>/dev/null || true' EXIT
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
    for _ in $(seq 1 '"$((WINDOW_SECONDS * 4))"'); do
      if [ -f "$TB_TEST_REPORT" ] && '"$PY"' -c "import json,os,sys; v=json.load(open(os.environ[\"TB_TEST_REPORT\"]))[\"value\"]; sys.exit(0 if ($TB_READY) else 1)" 2>/dev/null; then
        break
      fi
      sleep 0.25
    done
    sleep 3
    import -window root "'"$ART/$name.png"'"
    kill "$pid" 2>/dev/null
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
