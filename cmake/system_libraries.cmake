# Libraries the application opens the first time a feature needs them (utils/lazy_library)
# rather than when the program starts: decoding HEIC photos, writing XLSX, raw printing,
# the alert sound, unpacking an update, checking its signature and SQLite. The application compiles against their headers only; the
# names it opens are their sonames, read here from the libraries this build found.
function(vok_soname out library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump ERROR_QUIET RESULT_VARIABLE rc)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "Cannot read the soname of ${library}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The first entry of a pkg-config link list that names the library itself.
function(vok_pkg_library out list name)
  foreach(entry IN LISTS list)
    get_filename_component(file ${entry} NAME)
    if(file MATCHES "^lib${name}\\.so")
      set(${out} ${entry} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "lib${name} is not in its pkg-config link list: ${list}")
endfunction()

vok_pkg_library(heif_file "${HEIF_LINK_LIBRARIES}" heif)
vok_pkg_library(xlsxwriter_file "${XLSXWRITER_LINK_LIBRARIES}" xlsxwriter)
vok_pkg_library(canberra_file "${CANBERRA_LINK_LIBRARIES}" canberra)
vok_pkg_library(archive_file "${ARCHIVE_LINK_LIBRARIES}" archive)
vok_pkg_library(crypto_file "${CRYPTO_LINK_LIBRARIES}" crypto)
vok_soname(VOK_SONAME_HEIF ${heif_file})
vok_soname(VOK_SONAME_XLSXWRITER ${xlsxwriter_file})
vok_soname(VOK_SONAME_CANBERRA ${canberra_file})
vok_soname(VOK_SONAME_ARCHIVE ${archive_file})
vok_soname(VOK_SONAME_CRYPTO ${crypto_file})
vok_soname(VOK_SONAME_CUPS ${CUPS_LIBRARIES})
vok_soname(VOK_SONAME_SQLITE ${SQLite3_LIBRARY})
configure_file(${CMAKE_CURRENT_LIST_DIR}/system_libraries.h.in ${VOK_GENERATED_DIR}/vok/system_libraries.h @ONLY)

# Their headers, for targets that call them through the lazy tables.
add_library(vok_lazy_library_headers INTERFACE)
foreach(lib PkgConfig::HEIF PkgConfig::XLSXWRITER PkgConfig::CANBERRA PkgConfig::ARCHIVE PkgConfig::CRYPTO Cups::Cups
    SQLite::SQLite3)
  target_include_directories(vok_lazy_library_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:${lib},INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_definitions(vok_lazy_library_headers INTERFACE
    $<TARGET_PROPERTY:${lib},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()
