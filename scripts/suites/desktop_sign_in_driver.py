"""The outside world of a desktop sign-in, for the window's sampled plan
(desktop_sign_in.js): when the window asks for the code of a provider sign-in,
a browser (web/tests/e2e/systemBrowser.mjs) follows the address the window
handed to the system, agrees at the stub provider and reads the code off the
site's desktop login page; when it asks for a mailed code, the development
mailbox gives it. Either code is then typed into the window, as a person pastes.

Environment: TB_TEST_REPORT (the window's report), TB_OPENED (addresses handed
to the system), TB_SITE (the server), TB_PROVIDER_EMAIL, TB_ROOT, TB_ART.
"""
import json
import os
import re
import subprocess
import sys
import time
import urllib.request

report = os.environ["TB_TEST_REPORT"]
opened = os.environ["TB_OPENED"]
site = os.environ["TB_SITE"]
root = os.environ["TB_ROOT"]
art = os.environ["TB_ART"]


def sample():
    try:
        return json.load(open(report))["value"] or {}
    except (OSError, ValueError, KeyError, TypeError):
        return {}


def wait_for(what, get, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = get()
        if found:
            return found
        time.sleep(0.25)
    sys.exit(f"desktop (sign-in driver): no {what} within {seconds} s")


def provider_address():
    if not os.path.exists(opened):
        return None
    lines = [line for line in open(opened, encoding="utf-8").read().split() if "/authorize?" in line]
    return lines[-1] if lines else None


def mailed_code(email):
    page = urllib.request.urlopen(f"{site}/dev/mailbox", timeout=10).read().decode("utf-8")
    m = re.search(r'data-to="' + re.escape(email) + r'"[^>]*>.*?<code>(\d{6})</code>', page, re.S)
    return m.group(1) if m else None


def type_into_window(text):
    # No window manager here: the window is given the keyboard directly.
    window = subprocess.run(["xdotool", "search", "--name", "^Tallybird$"], capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], check=False)
    subprocess.run(["xdotool", "mousemove", "640", "400"], check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
    print("typed", len(text), "characters into", window, flush=True)


answered = set()
deadline = time.time() + 240
while time.time() < deadline:
    v = sample()
    if v.get("done") or v.get("failed"):
        break
    need = v.get("need")
    if need == "provider-code" and "provider" not in answered:
        address = wait_for("provider address handed to the system", provider_address)
        code = subprocess.run(
            ["node", os.path.join(root, "web/tests/e2e/systemBrowser.mjs"), address, os.environ["TB_PROVIDER_EMAIL"],
             os.path.join(art, "desktop-login.png")],
            check=True, capture_output=True, text=True, cwd=os.path.join(root, "web")).stdout.strip()
        answered.add("provider")
        type_into_window(code)
    elif need == "mail-code" and v.get("email") not in answered:
        code = wait_for("mailed code", lambda: mailed_code(v["email"]))
        answered.add(v["email"])
        type_into_window(code)
    time.sleep(0.25)
