# Sourced by scripts/test and scripts/run: the compiler and linker a build is configured
# with. Sets `toolchain_args` (CMake arguments).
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

# The compiler cache: cmake/ccache.cmake. A launcher left in the cache by an older
# configuration is dropped.
toolchain_args+=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
