# Shared by scripts/run, scripts/test and scripts/bench: installs what is
# missing from Debian's packages and builds the project.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Installs the named Debian packages that are not installed yet; the package
# lists are refreshed only when something is missing.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build_packages=(cmake g++ make qtbase5-dev)
# What fuzzing needs: clang with libFuzzer and the sanitizers, and llvm for
# the coverage of a run.
fuzz_packages=(clang libclang-rt-14-dev llvm)

# build DIR [cmake options...]: configures and builds into DIR below the project.
build() {
    local dir="$root/$1"
    shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$dir" -j2
}

# build_program DIR: configures DIR as build does and builds the program
# alone, without the tests, so that it can start minutes sooner.
build_program() {
    local dir="$root/$1"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$dir" -j2 --target tessaro
}
