#!/usr/bin/env python3
"""The settings file against an independent implementation (hashlib and
cryptography): a file sealed by `tallybird settings seal` opens here, and a
file sealed here opens with `tallybird settings open`, the Hangul password
typed decomposed on one side and composed on the other.

  settings_file_check.py PATH_TO_TALLYBIRD

For other tests, the same independent side alone (password in
TALLYBIRD_PASSWORD): `open FILE` prints the bundle of a settings file, and
`seal` writes the settings file of the bundle on standard input.
"""
import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unicodedata
from datetime import datetime, timezone
from pathlib import Path

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

PASSWORD = unicodedata.normalize("NFC", "정산 설정 비밀번호 2026")
BUNDLE = json.dumps(
    {"v": 2, "active": "a", "list": [{"id": "a", "name": "기본"}, {"id": "b", "name": "B팀"}, {"id": "c", "name": "C팀"}], "states": {}},
    ensure_ascii=False, separators=(",", ":"))
FIELDS = ["app", "type", "v", "madeAt", "workspaces", "kdf", "ciphertext"]


def password_key(password, kdf):
    assert kdf["alg"] == "PBKDF2-SHA256", kdf
    salt = base64.b64decode(kdf["salt"], validate=True)
    assert len(salt) == 16 and 1000 <= kdf["iter"] <= 10_000_000, kdf
    return hashlib.pbkdf2_hmac("sha256", unicodedata.normalize("NFC", password).encode(), salt, kdf["iter"], 32)


def open_file(text, password):
    file = json.loads(text)
    assert list(file) == FIELDS, list(file)
    assert (file["app"], file["type"], file["v"]) == ("tallybird", "settings", 1), file
    box = base64.b64decode(file["ciphertext"], validate=True)
    return AESGCM(password_key(password, file["kdf"])).decrypt(box[:12], box[12:], None).decode(), file


def seal_file(bundle, password):
    kdf = {"alg": "PBKDF2-SHA256", "iter": 600000, "salt": base64.b64encode(os.urandom(16)).decode()}
    iv = os.urandom(12)
    box = iv + AESGCM(password_key(password, kdf)).encrypt(iv, bundle.encode(), None)
    made = datetime.now(timezone.utc).isoformat(timespec="milliseconds").replace("+00:00", "Z")
    file = {"app": "tallybird", "type": "settings", "v": 1, "madeAt": made,
            "workspaces": len(json.loads(bundle)["list"]), "kdf": kdf, "ciphertext": base64.b64encode(box).decode()}
    return json.dumps(file, ensure_ascii=False, indent=2)


def run(cli, args, stdin, password=None):
    env = dict(os.environ)
    env.pop("TALLYBIRD_PASSWORD", None)
    if password is not None:
        env["TALLYBIRD_PASSWORD"] = password
    return subprocess.run([cli, "settings", *args], input=stdin.encode(), capture_output=True, env=env)


def main():
    cli = sys.argv[1]
    decomposed = unicodedata.normalize("NFD", PASSWORD)
    with tempfile.TemporaryDirectory() as work:
        by_cli = Path(work, "by_cli.json")
        sealed = run(cli, ["seal", "--out", str(by_cli)], BUNDLE + "\n", password=decomposed)
        assert sealed.returncode == 0, sealed.stderr.decode()
        bundle, file = open_file(by_cli.read_text(encoding="utf-8"), PASSWORD)
        assert bundle == BUNDLE and file["workspaces"] == 3 and file["kdf"]["iter"] == 600000, (bundle, file)

        by_python = Path(work, "by_python.json")
        by_python.write_text(seal_file(BUNDLE, PASSWORD), encoding="utf-8")
        opened = run(cli, ["open", str(by_python)], decomposed + "\n")
        assert opened.returncode == 0, opened.stderr.decode()
        assert opened.stdout.decode() == BUNDLE + "\n", opened.stdout.decode()

        refused = run(cli, ["open", str(by_python)], "다른 비밀번호 12345\n")
        assert refused.returncode == 1 and "비밀번호가 맞지 않아요" in refused.stderr.decode(), refused
    print("settings file: tallybird and cryptography open each other's files")
    return 0


def independent(mode, args):
    password = os.environ["TALLYBIRD_PASSWORD"]
    if mode == "open":
        bundle, _ = open_file(Path(args[0]).read_text(encoding="utf-8"), password)
        print(bundle)
    else:
        print(seal_file(sys.stdin.read().rstrip("\n"), password))
    return 0


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] in ("open", "seal"):
        sys.exit(independent(sys.argv[1], sys.argv[2:]))
    sys.exit(main())
