# Shared by play.sh, test.sh and bench/run.sh: installs missing Debian
# packages and builds. Sourced, not run.

# What playing needs; the tests and the Windows build need more.
saihan_packages=(cmake make g++ qt6-base-dev qt6-wayland fonts-ipafont-gothic libattr1-dev)
saihan_test_packages=(libgtest-dev libgmock-dev acl attr e2fsprogs xvfb xdotool x11-utils imagemagick clang
  libclang-rt-14-dev weston xwayland fonts-wqy-zenhei librsvg2-bin icoutils desktop-file-utils libglib2.0-bin openbox
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi)
saihan_windows_packages=(g++-mingw-w64-x86-64 wine64 wine fonts-wine zip)

# How long an install waits for another one that holds the package lock.
saihan_lock_wait=600

setup_say() { echo "setup: $*" >&2; }

# Whether this user may run apt-get through sudo: without a password, or with
# one typed at a terminal. sudo's own refusal is shown, not hidden.
can_sudo() {
  command -v sudo >/dev/null 2>&1 || return 1
  sudo -n true 2>/dev/null && return 0
  [[ -t 0 ]] || return 1
  sudo -v
}

# Runs a command as root, through sudo when we are not root; its output goes
# to a log that is shown only if it fails. Another install holding the
# package lock is waited for, with a line that says so.
as_root_quietly() {
  local log status=0 pid said=
  log=$(mktemp)
  if [[ $(id -u) -eq 0 ]]; then "$@" >"$log" 2>&1 & else sudo "$@" >"$log" 2>&1 & fi
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if [[ -z $said ]] && grep -q 'Waiting for cache lock\|Could not get lock' "$log"; then
      setup_say "another install holds the package lock; waiting for it to finish (up to $((saihan_lock_wait / 60)) minutes)..."
      said=yes
    fi
    sleep 1
  done
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || { tail -n 30 "$log" >&2; setup_say "failed: $*"; }
  rm -f "$log"
  return "$status"
}

# Installs those of the given packages that are missing. Packages after
# --no-recommends are installed without their recommendations (wine's would
# bring much more). Without root or a usable sudo it prints the whole line for
# root to run, and stops.
install_missing() {  # PACKAGE... [--no-recommends PACKAGE...]
  local package lean=
  local -a plain=() without=() commands=()
  for package in "$@"; do
    if [[ $package == --no-recommends ]]; then
      lean=yes
      continue
    fi
    dpkg -s "$package" >/dev/null 2>&1 && continue
    if [[ -n $lean ]]; then without+=("$package"); else plain+=("$package"); fi
  done
  [[ ${#plain[@]} -eq 0 && ${#without[@]} -eq 0 ]] && return 0
  [[ ${#plain[@]} -gt 0 ]] && commands+=("apt-get install -y ${plain[*]}")
  [[ ${#without[@]} -gt 0 ]] && commands+=("apt-get install -y --no-install-recommends ${without[*]}")
  if [[ $(id -u) -ne 0 ]] && ! can_sudo; then
    local line="apt-get update" command
    for command in "${commands[@]}"; do line+=" && $command"; done
    setup_say "missing packages: ${plain[*]}${plain[*]:+${without[*]:+ }}${without[*]}"
    setup_say "this user cannot install them (no sudo here, or sudo may not be used without a terminal or at all); as root, run:"
    echo "$line" >&2
    exit 1
  fi
  if [[ -z ${saihan_lists_updated:-} ]]; then
    setup_say "updating the package lists..."
    as_root_quietly apt-get update -q -o DPkg::Lock::Timeout=$saihan_lock_wait
    saihan_lists_updated=yes
  fi
  setup_say "installing ${plain[*]}${plain[*]:+${without[*]:+ }}${without[*]} and what they need (a few minutes on a fresh machine)..."
  [[ ${#plain[@]} -eq 0 ]] || as_root_quietly env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q -o DPkg::Lock::Timeout=$saihan_lock_wait "${plain[@]}"
  [[ ${#without[@]} -eq 0 ]] || as_root_quietly env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=$saihan_lock_wait "${without[@]}"
  setup_say "packages installed"
}

# A runtime folder of our own, as a login session gives one, for runs that
# have none: Qt warns at every start without it. Removed at exit by the caller.
private_runtime_folder() {
  if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    saihan_runtime_folder=$XDG_RUNTIME_DIR
  fi
}

build_preset() {
  local preset=$1; shift
  setup_say "building ($preset)..."
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" "$@"
}
