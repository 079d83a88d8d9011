"""The one error type of the harness: a step of the test environment that did not work."""


class HarnessError(RuntimeError):
    """Raised when Xvfb, the namespace, the certificates or the server cannot be set up,
    or when a wait runs out. The message says which step and, where there is one, the
    tool's own output."""
