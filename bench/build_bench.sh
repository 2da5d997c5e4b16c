# Sourced by the bench scripts: builds benchmark targets in a Release build folder.

# build_bench <build folder> <target>...: configures a folder that has no CMake cache yet (one
# that has keeps its settings), then always runs the incremental build, so that the figures
# never come from a stale binary.
build_bench() {
    local build="$1" root
    shift
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" -j2 --target "$@"
}
