# Shared by play.sh, test.sh and bench/run.sh: installs missing Debian
# packages and builds. Sourced, not run.

saihan_packages=(cmake make g++ qt6-base-dev qt6-wayland libgtest-dev libgmock-dev fonts-ipafont-gothic)
saihan_test_packages=(acl xvfb xdotool x11-utils imagemagick clang libclang-rt-14-dev weston xwayland)
# Installed without recommends: wine's would bring much more.
saihan_windows_packages=(g++-mingw-w64-x86-64 wine64 wine fonts-wine)

setup_say() { echo "setup: $*" >&2; }

# Runs apt-get as root, through sudo when it is there; its output goes to a
# log that is shown only if it fails.
as_root_quietly() {
  local log status=0
  log=$(mktemp)
  if [[ $(id -u) -eq 0 ]]; then
    "$@" >"$log" 2>&1 || status=$?
  else
    sudo "$@" >"$log" 2>&1 || status=$?
  fi
  [[ $status -eq 0 ]] || { tail -n 30 "$log" >&2; setup_say "failed: $*"; }
  rm -f "$log"
  return "$status"
}

# Installs those of the given packages that are missing; with
# SAIHAN_APT_OPTIONS, say --no-install-recommends, passed on to apt-get.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null 2>&1; then
    setup_say "missing packages: ${missing[*]}"
    setup_say "there is no sudo here; as root, run: apt-get update && apt-get install -y ${missing[*]}"
    exit 1
  fi
  if [[ -z ${saihan_lists_updated:-} ]]; then
    setup_say "updating the package lists..."
    as_root_quietly apt-get update -q
    saihan_lists_updated=yes
  fi
  setup_say "installing ${missing[*]} and what they need (a few minutes on a fresh machine)..."
  as_root_quietly env DEBIAN_FRONTEND=noninteractive apt-get install -y -q ${SAIHAN_APT_OPTIONS:-} "${missing[@]}"
  setup_say "packages installed"
}

build_preset() {
  local preset=$1; shift
  setup_say "building ($preset)..."
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" "$@"
}
