"""A tree of one's own for a script of scripts/: a copy of it and of
scripts/build.sh, a stand-in setup that leaves the stamp, and stand-ins of
the tools it runs in bin/, first on the PATH. Each stand-in tool writes the
arguments it was called with to bin/calls."""

import os
import shutil
import tempfile
import textwrap

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# ninja: the folder after -C, else the current one; a build that has
# nothing to do, or that fails, as the environment says.
NINJA = """\
    echo ninja "$@" >> "${0%/*}/calls"
    dir=.
    while [ $# -gt 0 ]; do [ "$1" = -C ] && dir="$2"; shift; done
    if [ -n "$NOTHING_TO_BUILD" ]; then echo "ninja: no work to do."; exit 0; fi
    if [ -n "$BUILD_FAILS" ]; then echo "src/a.cpp:1: error: expected ';'"; exit 3; fi
    echo "[1/1] Linking CXX executable wexor-iaas"
    cat > "$dir/wexor-iaas" <<'END'
    #!/bin/sh
    echo "program out: $*"
    echo "program err: $*" >&2
    END
    chmod +x "$dir/wexor-iaas"
    """


def write_program(path, body):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n" + textwrap.dedent(body))
    os.chmod(path, 0o755)


def make_tree(test, script, tools):
    """The tree's root, removed after `test`; `tools` maps each stand-in
    tool's name to its body."""
    folder = tempfile.TemporaryDirectory()
    test.addCleanup(folder.cleanup)
    root = folder.name
    scripts = os.path.join(root, "scripts")
    os.makedirs(scripts)
    for name in (script, "build.sh"):
        shutil.copy2(os.path.join(SOURCE_DIR, "scripts", name), scripts)
    write_program(os.path.join(scripts, "setup"), """\
        echo "setup: packages"
        mkdir -p "${0%/*}/../build" && touch "${0%/*}/../build/.setup-done"
        """)
    # Older than the stamp that the stand-in setup leaves.
    os.utime(os.path.join(scripts, "setup"), (0, 0))
    for name, body in tools.items():
        write_program(os.path.join(root, "bin", name), body)
    return root


def copy_sources(root, *paths):
    """Copies of the checkout's files at `paths` (relative to it) into the tree."""
    for path in paths:
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        shutil.copy2(os.path.join(SOURCE_DIR, path), os.path.join(root, path))


def path_first(root):
    return dict(os.environ, PATH=os.path.join(root, "bin") + os.pathsep + os.environ["PATH"])


def calls(root):
    """The stand-in tools' calls so far, a line each."""
    path = os.path.join(root, "bin", "calls")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()
