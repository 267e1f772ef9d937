# Compiles through ccache when it is installed (VOK_CCACHE, on by default). The settings
# live in a launcher script of the build folder, not in the environment, so every
# `cmake --build` of the folder uses them, whatever shell runs it:
# - paths are taken relative to the checkout and the working folder is not hashed, so a
#   build folder made anew reuses its checkout's objects (other checkouts share those
#   compiled without a precompiled header: one holds its checkout's paths);
# - the sloppiness lets compilations with a precompiled header be cached.
# CCACHE_DISABLE=1 in the environment still turns the cache off for one build.
option(VOK_CCACHE "Compile through ccache when it is installed" ON)
find_program(VOK_CCACHE_PROGRAM ccache)
if(VOK_CCACHE AND VOK_CCACHE_PROGRAM)
  set(VOK_CCACHE_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launcher)
  file(CONFIGURE OUTPUT ${VOK_CCACHE_LAUNCHER} @ONLY CONTENT [[#!/bin/sh
export CCACHE_BASEDIR="@CMAKE_SOURCE_DIR@" CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
exec "@VOK_CCACHE_PROGRAM@" "$@"
]])
  file(CHMOD ${VOK_CCACHE_LAUNCHER} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VOK_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VOK_CCACHE_LAUNCHER})
endif()
