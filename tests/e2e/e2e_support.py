"""What the end-to-end tests of NURT share: the built programs, the configured service host
and the test pages."""

import json
import os
import subprocess
from pathlib import Path

PAGES = Path(__file__).parent / "pages"


def program(variable):
    path = os.environ.get(variable)
    if not path or not Path(path).is_file():
        raise RuntimeError(f"{variable} must name a built program, got {path!r}")
    return path


def service_host():
    return os.environ.get("NURT_SERVICE_HOST", "nurt.app")


def granted_commands():
    """The keys of the product's grant table, as the product builds it."""
    out = subprocess.run([program("NURT_PRINT_GRANTS")], check=True, capture_output=True, text=True).stdout
    return out.split()


def account_page(calls):
    """The account page that calls each (command, payload) of `calls` and reports back."""
    text = (PAGES / "account.html").read_text()
    return text.replace("/*CALLS*/[]", json.dumps(calls))


def page(name):
    return (PAGES / name).read_text()


def acl(command):
    return f"Command {command} not allowed by ACL"
