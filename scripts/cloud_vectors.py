#!/usr/bin/env python3
"""Test vectors of the cloud formats, computed with hashlib and cryptography.

  cloud_vectors.py write   writes tests/fixtures/cloud/vectors.json
  cloud_vectors.py check   recomputes every vector and compares (the default)

The native tests read the same file, so the core and this independent
reference must agree byte for byte.
"""
import base64
import hashlib
import json
import sys
from pathlib import Path

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

ROOT = Path(__file__).resolve().parent.parent
VECTORS = ROOT / "tests/fixtures/cloud/vectors.json"
LABELS = {
    "inviteKey": "|tallybird-invite-key-v1",
    "inviteProof": "|tallybird-invite-proof-v1",
    "shareProof": "|tallybird-share-proof-v1",
}
CROCKFORD = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"


def b(hex_text):
    return bytes.fromhex(hex_text)


def pattern(n, start=0):
    return bytes((start + 37 * i) % 256 for i in range(n))


def base32(data):
    bits = "".join(f"{x:08b}" for x in data)
    return "".join(CROCKFORD[int(bits[i:i + 5], 2)] for i in range(0, len(bits) - len(bits) % 5, 5))


def normalise(text):
    # JavaScript's \s: ASCII whitespace, NBSP, the Unicode spaces, line separators, BOM.
    spaces = set(" \t\n\r\f\v\u00a0\u1680\u2028\u2029\u202f\u205f\u3000\ufeff") | {chr(c) for c in range(0x2000, 0x200B)}
    out = "".join(ch for ch in text.upper() if ch not in spaces and ch != "-")
    return out.replace("O", "0").replace("I", "1").replace("L", "1")


def grouped(text, width):
    return "-".join(text[i:i + width] for i in range(0, len(text), width))


def seal(key, iv, plain):
    return base64.b64encode(iv + AESGCM(key).encrypt(iv, plain, None)).decode()


def imul(a, c):
    return (a * c) & 0xFFFFFFFF


def cyrb53(text, seed=0):
    units = text.encode("utf-16-le")
    h1, h2 = 0xDEADBEEF ^ seed, 0x41C6CE57 ^ seed
    for i in range(0, len(units), 2):
        ch = units[i] | units[i + 1] << 8
        h1 = imul(h1 ^ ch, 2654435761)
        h2 = imul(h2 ^ ch, 1597334677)
    h1 = imul(h1 ^ (h1 >> 16), 2246822507)
    h1 ^= imul(h2 ^ (h2 >> 13), 3266489909)
    h2 = imul(h2 ^ (h2 >> 16), 2246822507)
    h2 ^= imul(h1 ^ (h1 >> 13), 3266489909)
    return f"{h2:08x}{h1:08x}"


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


def share_row():
    # An agency code typed in groups: the key is made from it without the spaces.
    typed, link_key, iv, page = " AB12 CD34 EF ", pattern(32, 11), pattern(12, 42), "<p>달엔터 정산서 · 1,234원</p>"
    key = hashlib.pbkdf2_hmac("sha256", "".join(typed.split()).encode(), link_key, 300000, 32)
    return {"typed": typed, "linkKey": b64url(link_key), "ivHex": iv.hex(), "iter": 300000, "page": page,
            "keyHex": key.hex(), "contentKey": b64url(key), "box": seal(key, iv, page.encode()),
            "proof": hashlib.sha256(key + LABELS["shareProof"].encode()).hexdigest()}


def vectors():
    byte_cases = [b"", b"f", b"fo", b"foo", b"foob", b"fooba", b"foobar", bytes([0xFB, 0xFF, 0xBF]), pattern(33, 200)]
    key, iv = pattern(32, 1), pattern(12, 99)
    recovery_bytes, invite_bytes = pattern(20, 7), pattern(17, 250)
    recovery = grouped(base32(recovery_bytes), 4)
    invite = grouped(base32(invite_bytes)[:26], 4)
    invite_norm = normalise(invite)
    share_key = pattern(32, 77)
    salt = pattern(16, 5)
    return {
        "labels": LABELS,
        "base64": [
            {"hex": x.hex(), "base64": base64.b64encode(x).decode(), "base64url": base64.urlsafe_b64encode(x).decode().rstrip("=")}
            for x in byte_cases
        ],
        "base32": [{"hex": x.hex(), "base32": base32(x)} for x in [b"", b"\x00", b"\xff", pattern(5), pattern(17, 3), pattern(20, 9)]],
        "normaliseCode": [
            {"typed": t, "normalised": normalise(t)}
            for t in ["abcd-efgh", " o0Oo iIlL ", "ab\u3000cd\u00a0ef\tgh\n", "ÀBC-한글", "--"]
        ],
        "sha256": [{"text": t, "hex": hashlib.sha256(t.encode()).hexdigest()} for t in ["", "abc", "정산 보관함"]],
        "pbkdf2": [
            {"password": p, "saltHex": s.hex(), "iter": n, "hex": hashlib.pbkdf2_hmac("sha256", p.encode(), s, n, 32).hex()}
            for p, s, n in [("password", b"salt", 1), ("보관 비밀번호 123", salt, 1000), ("엔터코드7", pattern(32, 3), 2000)]
        ],
        "seal": [
            {"keyHex": key.hex(), "ivHex": iv.hex(), "plain": p, "box": seal(key, iv, p.encode())}
            for p in ["", "{\"v\":2}", "정산서 " * 20]
        ],
        "wrapKey": [{"wrappingKeyHex": key.hex(), "ivHex": iv.hex(), "keyHex": share_key.hex(), "wrapped": seal(key, iv, share_key)}],
        "recovery": {
            "bytesHex": recovery_bytes.hex(),
            "key": recovery,
            "typed": [recovery.lower(), recovery.replace("-", ""), recovery.replace("0", "O"), " " + recovery.replace("1", "l") + " "],
            "wrappingKeyHex": hashlib.sha256(normalise(recovery).encode()).hexdigest(),
            "passwordSaltHex": salt.hex(),
            "password": "보관 비밀번호 123",
            "vaultKeyHex": share_key.hex(),
            "ivHex": iv.hex(),
            "keyByRecovery": seal(hashlib.sha256(normalise(recovery).encode()).digest(), iv, share_key),
        },
        "invite": {
            "bytesHex": invite_bytes.hex(),
            "code": invite,
            "normalised": invite_norm,
            "keyHex": hashlib.sha256((invite_norm + LABELS["inviteKey"]).encode()).hexdigest(),
            "proof": hashlib.sha256((invite_norm + LABELS["inviteProof"]).encode()).hexdigest(),
        },
        "shareProof": [{"keyHex": share_key.hex(), "proof": hashlib.sha256(share_key + LABELS["shareProof"].encode()).hexdigest()}],
        "shareRow": share_row(),
        "cyrb53": [{"text": t, "hex": cyrb53(t)} for t in ["", "a", "정산서", "<html lang=\"ko\">0000-00-00</html>", "emoji 😀 pair"]],
    }


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "check"
    text = json.dumps(vectors(), ensure_ascii=False, indent=1) + "\n"
    if mode == "write":
        VECTORS.write_text(text, encoding="utf-8")
        print(f"wrote {VECTORS}")
        return 0
    stored = VECTORS.read_text(encoding="utf-8")
    if stored != text:
        print("cloud vectors differ from hashlib/cryptography's answers", file=sys.stderr)
        return 1
    print("cloud vectors: hashlib and cryptography agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
