"""A throw-away certificate authority and one server certificate, made with openssl.

Everything is made at run time into a directory the caller owns (a temporary one), so no
key is ever committed or reused between runs. The server certificate names every host
given in its subjectAltName, which is what GnuTLS (the web engine's TLS library) checks.
"""

import os
from dataclasses import dataclass
from pathlib import Path

from ._proc import run_tool

# Two days are enough for any test run and keep a leaked file useless soon after.
_VALID_DAYS = "2"


@dataclass(frozen=True)
class TestPki:
    ca_certificate: Path      # PEM; the only trusted root inside the namespace
    server_certificate: Path  # PEM, signed by the CA, names the hosts
    server_key: Path          # PEM, unencrypted, readable by root only


def make_test_pki(directory, hosts):
    """Creates the CA and a server certificate for `hosts` in `directory`; returns TestPki."""
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    ca_key = directory / "ca.key"
    ca_crt = directory / "ca.crt"
    server_key = directory / "server.key"
    server_crt = directory / "server.crt"
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    old_umask = os.umask(0o077)
    try:
        run_tool(["openssl", "req", "-x509", *curve, "-keyout", str(ca_key), "-out", str(ca_crt),
                  "-days", _VALID_DAYS, "-subj", "/CN=NURT harness test CA",
                  "-addext", "basicConstraints=critical,CA:TRUE",
                  "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
        names = ",".join(f"DNS:{host}" for host in hosts)
        run_tool(["openssl", "req", "-x509", "-CA", str(ca_crt), "-CAkey", str(ca_key), *curve,
                  "-keyout", str(server_key), "-out", str(server_crt), "-days", _VALID_DAYS,
                  "-subj", f"/CN={hosts[0]}",
                  "-addext", f"subjectAltName={names}",
                  "-addext", "basicConstraints=critical,CA:FALSE",
                  "-addext", "keyUsage=critical,digitalSignature",
                  "-addext", "extendedKeyUsage=serverAuth"])
    finally:
        os.umask(old_umask)
    ca_key.unlink()  # nothing else is ever signed with it
    return TestPki(ca_crt, server_crt, server_key)
