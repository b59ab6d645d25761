# Sourced by the demo's scripts before they run a Qt program.
# Qt wants a private runtime folder (XDG_RUNTIME_DIR), which a desktop login
# sets and an SSH, container or sudo shell often does not; without it every
# Qt program prints "QStandardPaths: XDG_RUNTIME_DIR not set". The folder Qt
# would fall back to, made as Qt wants it: ours, mode 0700.
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ] || [ ! -O "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}/runtime-$(id -un)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
  if [ ! -O "$XDG_RUNTIME_DIR" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/runtime-$(id -u)-XXXXXX")
  fi
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
