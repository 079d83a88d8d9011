"""The one wait for a condition that the tests poll for."""

import time

from .errors import HarnessError


def wait_for(condition, timeout, what):
    """Polls `condition` until it gives a true value and returns that; raises HarnessError
    saying `what` did not come about within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"{what} within {timeout} s")
        time.sleep(0.1)
