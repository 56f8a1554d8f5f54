# Checks that every include runs down the house (docs/house.md): each room of
# src/ includes only itself and the rooms listed for it below, so that no
# folder cycle or include running back up can come in unnoticed.
#
#   cmake -DREPOSITORY=. -P cmake/check_includes.cmake
#
# An include whose first folder is no room (a generated header, a vendored
# library's) is not checked. Prints every fault found and fails if there is one.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED REPOSITORY)
  message(FATAL_ERROR "usage: cmake -DREPOSITORY=. -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
get_filename_component(repository "${REPOSITORY}" ABSOLUTE)

# The rooms, bottom up, and what each may include besides itself. The three
# programs' stage rooms (the converter's, the importer's, the fitter's) sit
# side by side and include none of each other.
set(below_base "")
set(below_numbers "")
set(below_platform base)
set(below_names base platform)
set(below_report base platform)
set(below_io base numbers platform names report)
set(below_tables base numbers platform names report io)
set(shared_rooms base numbers platform names report io tables)
set(below_convert/assay ${shared_rooms})
set(below_convert/output ${shared_rooms} convert/assay)
set(below_import ${shared_rooms})
set(below_fit ${shared_rooms})
set(below_run ${shared_rooms} convert/assay convert/output import fit)
set(below_study ${shared_rooms} convert/assay convert/output import fit run)
set(below_cli ${shared_rooms} convert/assay convert/output import fit run study)
set(rooms base numbers platform names report io tables convert/assay convert/output import fit run study cli)

set(faults)
file(GLOB_RECURSE sources RELATIVE ${repository}/src ${repository}/src/*.h ${repository}/src/*.cpp)
foreach(source IN LISTS sources)
  get_filename_component(room "${source}" DIRECTORY)
  if(NOT room IN_LIST rooms)
    list(APPEND faults "src/${source}: its folder ${room} is no room of the house (add it to ${CMAKE_CURRENT_LIST_FILE} and docs/house.md)")
    continue()
  endif()
  file(STRINGS ${repository}/src/${source} includes REGEX "^#include \"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    get_filename_component(included_room "${included}" DIRECTORY)
    if(included_room STREQUAL room OR NOT included_room IN_LIST rooms)
      continue()
    endif()
    if(NOT included_room IN_LIST below_${room})
      list(JOIN below_${room} ", " allowed)
      list(APPEND faults "src/${source}: includes ${included}, but ${room}/ may include only ${allowed}")
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that do not run down the house:\n  ${text}")
endif()
message(STATUS "every include of ${count} sources runs down the house")
