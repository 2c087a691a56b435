#!/usr/bin/env python3
"""Share rows against an independent implementation (hashlib and
cryptography): a row sealed by `tallybird share` opens here with the agency
code (PBKDF2-SHA256 with the link key as salt), its proof matches the key,
and the page digest is the same on another day but not after a rate change.
The digest is recomputed here from the opened page itself.

  share_link_check.py PATH_TO_TALLYBIRD
"""
import base64
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

sys.path.insert(0, str(Path(__file__).resolve().parent))
from cloud_vectors import CROCKFORD, LABELS, cyrb53  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests/fixtures/outputs"
AGENCY = "별빛엔터"
CODE = "AB12 CD34 EF"
LONG_DATE = re.compile(r"\d{4}년 \d{1,2}월 \d{1,2}일")


def share(cli, state, today, code=CODE):
    env = dict(os.environ)
    env.pop("TALLYBIRD_AGENCY_CODE", None)
    if code is not None:
        env["TALLYBIRD_AGENCY_CODE"] = code
    done = subprocess.run([cli, "share", "--state", str(state), "--agency", AGENCY, "--today", today,
                           str(FIXTURES / "donations.csv")], capture_output=True, env=env)
    assert done.returncode == 0, done.stderr.decode()
    return json.loads(done.stdout)


def link_key(fragment):
    assert fragment.startswith("#k="), fragment
    text = fragment[3:]
    assert "=" not in text, "base64url without padding"
    raw = base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))
    assert len(raw) == 32, len(raw)
    return raw


def open_row(made, typed, check_proof=True):
    row = made["row"]
    assert row["kdf"] == {"alg": "PBKDF2-SHA256", "iter": 300000}, row["kdf"]
    # The key is made from the code without white space, so typing it in groups works.
    code = "".join(typed.split())
    key = hashlib.pbkdf2_hmac("sha256", code.encode(), link_key(made["fragment"]), row["kdf"]["iter"], 32)
    if check_proof:
        assert row["proof"] == hashlib.sha256(key + LABELS["shareProof"].encode()).hexdigest(), "proof"
    box = base64.b64decode(row["ciphertext"], validate=True)
    return AESGCM(key).decrypt(box[:12], box[12:], None).decode()


def undated_digest(page):
    # The digest is taken on the page dated "0000-00-00": put that date back.
    return cyrb53(LONG_DATE.sub("0000년 0월 0일", page))


def main():
    cli = sys.argv[1]
    state_path = FIXTURES / "season_state.json"
    first = share(cli, state_path, "2026-10-05")
    later = share(cli, state_path, "2026-11-20")
    page = open_row(first, "  " + CODE.replace(" ", "") + " ")
    later_page = open_row(later, CODE)
    assert "<html lang=\"ko\">" in page and AGENCY in page and "<script" not in page
    assert "2026년 10월 5일" in page and "2026년 11월 20일" in later_page and page != later_page
    assert first["digest"] == later["digest"] == undated_digest(page) == undated_digest(later_page), \
        (first["digest"], later["digest"], undated_digest(page))
    assert first["fragment"] != later["fragment"], "every link has its own key"

    try:
        open_row(first, "AB12CD34EG", check_proof=False)
        raise AssertionError("a wrong code opened the page")
    except InvalidTag:
        pass

    with tempfile.TemporaryDirectory() as work:
        state = json.loads(state_path.read_text(encoding="utf-8"))
        state["rules"]["하늘"]["ratePct"] = 70
        changed_path = Path(work, "state.json")
        changed_path.write_text(json.dumps(state, ensure_ascii=False), encoding="utf-8")
        changed = share(cli, changed_path, "2026-10-05")
        assert changed["digest"] != first["digest"], "a new rate makes the link stale"
        assert changed["digest"] == undated_digest(open_row(changed, CODE))

    made = share(cli, state_path, "2026-10-05", code=None)
    assert len(made["code"]) == 10 and all(ch in CROCKFORD for ch in made["code"]), made["code"]
    assert AGENCY in open_row(made, made["code"])
    print("share links: cryptography opens tallybird's rows and the digest ignores the date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
