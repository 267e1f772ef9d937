# Sourced by scripts/test and scripts/run: the compiler, linker and compiler cache a build
# is configured with. Sets `toolchain_args` (CMake arguments) and exports the ccache
# settings.
#   VOK_COMPILER=clang (default): Clang 16 with lld, both from install-deps.
#   VOK_COMPILER=gcc: GCC 12 with the system linker.
# A build folder configured with the other compiler is configured afresh: CMake cannot
# switch compilers in place.
case "${VOK_COMPILER:-clang}" in
  clang) cc=clang-16 cxx=clang++-16 ;;
  gcc) cc=gcc cxx=g++ ;;
  *) echo "VOK_COMPILER must be clang or gcc, not '${VOK_COMPILER}'" >&2; exit 2 ;;
esac
toolchain_args=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")
# The archiver and other binary tools are the GNU ones g++ brings: next to Clang, CMake
# would otherwise pick whatever LLVM tools a machine happens to have.
for tool in AR:ar RANLIB:ranlib NM:nm OBJCOPY:objcopy OBJDUMP:objdump READELF:readelf STRIP:strip \
            ADDR2LINE:addr2line C_COMPILER_AR:ar CXX_COMPILER_AR:ar C_COMPILER_RANLIB:ranlib \
            CXX_COMPILER_RANLIB:ranlib; do
  toolchain_args+=("-DCMAKE_${tool%%:*}=/usr/bin/${tool#*:}")
done
toolchain_args+=(-DCMAKE_DLLTOOL=)  # Windows only: not looked for

# toolchain_prepare <build-dir>: forgets a configuration made with another compiler.
toolchain_prepare() {
  local cache="$1/CMakeCache.txt" current
  [ -f "$cache" ] || return 0
  current="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")"
  if [ "$(basename "$current")" != "$cxx" ]; then
    echo "$1 was configured with $(basename "$current"); configuring it afresh with $cxx"
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

# The compiler cache, shared by every checkout of this tree on the machine (worktrees, a
# CI clone): paths are taken relative to the checkout, and the working folder is not
# hashed. The sloppiness lets precompiled headers be cached.
if command -v ccache >/dev/null 2>&1 && [ -z "${CCACHE_DISABLE:-}" ]; then
  toolchain_args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="${root:?}" CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
else
  toolchain_args+=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
