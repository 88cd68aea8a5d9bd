#!/usr/bin/python3
"""Writes the stroke-order database hz.mdb (SQLCipher) and the installation settings that
carry its key.

The key is made once per build tree (PASSWORD_FILE, readable by its owner only) and reused
by every later run, so the database and mirelo.conf always agree. It is never printed: the
SQL reaches the sqlcipher shell on its standard input, not on its command line.

usage: build_db.py ORDERS_TSV PASSWORD_FILE CONF_TEMPLATE DB_OUT CONF_OUT
"""
import os
import secrets
import string
import subprocess
import sys
import tempfile

import strokedata

# Quotes and backslashes are left out so the key needs no escaping in SQL or settings.
PUNCTUATION = "".join(c for c in string.punctuation if c not in "'\"\\`")
ALPHABET = string.ascii_letters + string.digits + PUNCTUATION
PASSWORD_LENGTH = 16
# The key derivation the program repeats to open the file with the raw key: SQLCipher 3's
# defaults, named here so that a newer sqlcipher shell cannot change them unnoticed.
KDF_ITER = 64000
PAGE_SIZE = 1024


def make_password():
    while True:
        pw = "".join(secrets.choice(ALPHABET) for _ in range(PASSWORD_LENGTH))
        if (any(c in string.ascii_letters for c in pw) and any(c in string.digits for c in pw)
                and any(c in PUNCTUATION for c in pw)):
            return pw


def read_or_make_password(path):
    if os.path.exists(path):
        with open(path, encoding="ascii") as f:
            pw = f.read().strip()
        if len(pw) == PASSWORD_LENGTH and all(c in ALPHABET for c in pw):
            return pw
    pw = make_password()
    fd = os.open(path + ".tmp", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="ascii") as f:
        f.write(pw + "\n")
    os.replace(path + ".tmp", path)
    return pw


def read_orders(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        header = f.readline()
        if header.rstrip("\n") != "hanzi\tbishun":
            raise SystemExit(f"{path}: unexpected header")
        for line in f:
            ch, order = line.rstrip("\n").split("\t")
            code = strokedata.gbk_bytes(ch)
            if code is not None:
                rows.append((code, order))
    return rows


def write_db(rows, password, out):
    sql = [f"PRAGMA key = '{password}';",
           f"PRAGMA cipher_page_size = {PAGE_SIZE};",
           f"PRAGMA kdf_iter = {KDF_ITER};",
           "BEGIN;",
           "CREATE TABLE bishun(hanzi TEXT, bishun TEXT);"]
    for code, order in rows:
        # The GBK bytes go in as hex so that no byte of them can meet the SQL text.
        sql.append(f"INSERT INTO bishun VALUES(CAST(X'{code.hex().upper()}' AS TEXT), '{order}');")
    sql += ["CREATE INDEX bishun_hanzi ON bishun(hanzi);", "COMMIT;"]
    folder = os.path.dirname(os.path.abspath(out))
    fd, tmp = tempfile.mkstemp(prefix=".hz-", suffix=".mdb", dir=folder)
    os.close(fd)
    os.unlink(tmp)
    try:
        result = subprocess.run(["sqlcipher", "-batch", "-bail", tmp], input="\n".join(sql) + "\n",
                                text=True, capture_output=True)
        if result.returncode != 0 or result.stderr.strip():
            raise SystemExit("sqlcipher failed: " + result.stderr.replace(password, "****"))
        os.chmod(tmp, 0o644)
        os.replace(tmp, out)
    finally:
        if os.path.exists(tmp):
            os.unlink(tmp)


def settings_of(text):
    """{key: value} of the active key=value lines of an installation settings text."""
    values = {}
    for line in text.splitlines():
        line = line.strip()
        if line and not line.startswith("#") and "=" in line:
            key, value = line.split("=", 1)
            values[key.strip()] = value.strip()
    return values


def keep_settings(text, kept):
    """The template text with the values an installation already chose (a commented-out
    key of the template becomes active when the installation set it)."""
    lines = []
    for line in text.splitlines():
        bare = line.lstrip("#").strip()
        key = bare.split("=", 1)[0].strip() if "=" in bare else None
        if key in kept:
            line = f"{key}={kept[key]}"
        lines.append(line)
    return "\n".join(lines) + "\n"


def write_conf(template, password, out):
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if "@DB_PASSWORD@" not in text:
        raise SystemExit(f"{template}: no @DB_PASSWORD@")
    text = text.replace("@DB_PASSWORD@", password)
    if os.path.exists(out):
        with open(out, encoding="utf-8") as f:
            current = f.read()
        # A rebuild keeps what the installation set; only the key follows the database.
        kept = settings_of(current)
        kept.pop("db_password", None)
        text = keep_settings(text, kept)
        if current == text:
            os.utime(out)
            return
    fd = os.open(out + ".tmp", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".tmp", out)


def main(argv):
    orders, password_file, template, db_out, conf_out = argv[1:6]
    password = read_or_make_password(password_file)
    write_db(read_orders(orders), password, db_out)
    write_conf(template, password, conf_out)


if __name__ == "__main__":
    main(sys.argv)
