# moc reads every header a file includes, to learn their macros, and reading the Qt and
# system headers was nearly all of its time: 0.6 s a file, some 550 files (the application
# and every test folder), over five minutes of a core in each clean build. moc knows Qt's
# own macros (Q_OBJECT, signals, Q_PROPERTY, Q_ENUM...) by themselves, so AUTOMOC runs it
# through a launcher that passes on only the include folders of this checkout and of the
# build folder: what it writes is the same, but for a Qt header's Q_MOC_INCLUDE lines
# (headers the precompiled ones include anyway). A file that does need a Qt header's
# declarations (the interface an object names in Q_INTERFACES) fails without them and is
# moc'ed again with every folder.
# VOK_MOC_PROJECT_INCLUDES=OFF: moc reads every include folder.
option(VOK_MOC_PROJECT_INCLUDES "moc reads only this project's include folders" ON)
if(VOK_MOC_PROJECT_INCLUDES AND TARGET Qt6::moc)
  get_target_property(vok_moc_configs Qt6::moc IMPORTED_CONFIGURATIONS)
  list(GET vok_moc_configs 0 vok_moc_config)
  get_target_property(VOK_QT_MOC Qt6::moc IMPORTED_LOCATION_${vok_moc_config})
  set(vok_moc_launcher ${CMAKE_BINARY_DIR}/moc-launcher)
  file(CONFIGURE OUTPUT ${vok_moc_launcher} @ONLY CONTENT [[#!/bin/bash
kept=()
for arg in "$@"; do
  case "$arg" in
    -I"@CMAKE_SOURCE_DIR@"|-I"@CMAKE_SOURCE_DIR@"/*|-I"@CMAKE_BINARY_DIR@"|-I"@CMAKE_BINARY_DIR@"/*) kept+=("$arg") ;;
    -I*) ;;
    *) kept+=("$arg") ;;
  esac
done
{ err="$("@VOK_QT_MOC@" "${kept[@]}" 2>&1 >&3)"; status=$?; } 3>&1
if [ "$status" -eq 0 ]; then
  [ -z "$err" ] || printf '%s\n' "$err" >&2
  exit 0
fi
exec "@VOK_QT_MOC@" "$@"
]])
  file(CHMOD ${vok_moc_launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
       GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  foreach(config IN LISTS vok_moc_configs)
    set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION_${config} ${vok_moc_launcher})
  endforeach()
  set_target_properties(Qt6::moc PROPERTIES IMPORTED_LOCATION ${vok_moc_launcher})
endif()

# vok_moc_if_needed(<target>): AUTOMOC off for a target none of whose files (nor the
# headers beside its sources) declares a QObject, a gadget or a meta namespace. It would
# still run a moc step and compile an empty unit: two jobs for nothing.
function(vok_moc_if_needed target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(src IN LISTS sources)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    get_filename_component(stem "${src}" NAME_WLE)
    get_filename_component(src_dir "${src}" DIRECTORY)
    foreach(file IN ITEMS "${src}" "${src_dir}/${stem}.h")
      if(EXISTS "${file}")
        file(STRINGS "${file}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()
