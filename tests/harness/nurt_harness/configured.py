"""What the build hands a test through its environment (nurt_harness_test's ENVIRONMENT): the
programs it built and the service host it was configured with."""

import os
from pathlib import Path


def program(variable):
    """The path of the built program that the environment variable `variable` names."""
    path = os.environ.get(variable)
    if not path or not Path(path).is_file():
        raise RuntimeError(f"{variable} must name a built program, got {path!r}")
    return path


def service_host():
    """The host the build was configured to serve the account page from (NURT_SERVICE_HOST)."""
    return os.environ.get("NURT_SERVICE_HOST", "nurt.app")
