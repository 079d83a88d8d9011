"""Running a program as an unprivileged user, for what refuses to run as root (sway)."""

import os
import pwd

USER = "nobody"


def as_user(argv, user=USER):
    """argv run as `user` (its uid, its group, no other groups), through setpriv, which execs."""
    entry = pwd.getpwnam(user)
    return ["setpriv", f"--reuid={entry.pw_uid}", f"--regid={entry.pw_gid}", "--clear-groups", "--",
            *[os.fspath(a) for a in argv]]


def give_to_user(path, user=USER):
    """Makes `path` and everything under it the user's."""
    entry = pwd.getpwnam(user)
    for root, folders, files in os.walk(path):
        os.chown(root, entry.pw_uid, entry.pw_gid)
        for name in folders + files:
            os.chown(os.path.join(root, name), entry.pw_uid, entry.pw_gid, follow_symlinks=False)
