# Reads the bill of materials, third_party/README.md: each part is a `###`
# heading followed by `- Field: value` lines. Functions only, so that both a
# configure (cmake/Licences.cmake) and a script run (cmake/check_licences.cmake)
# can include it.
#
# luminex_prep_read_parts(README PREFIX)
#   Sets, in the caller's scope, PREFIX_COUNT (the number of parts) and, for
#   each part I from 0, PREFIX_I_NAME (the heading) and PREFIX_I_<FIELD> for
#   every field: FOLDER, PACKAGE, LINKED_BY, VERSION, FROM, COPYRIGHT,
#   LICENCE, LICENCE_FILE, PATCHES, SHIPPED_IN (a list of programs, zip,
#   page). A field a part does not give is empty. PREFIX_ERRORS is a list of
#   what is wrong with the list itself (a field missing, unknown or twice, a
#   part without exactly one of Folder, Package and Linked by, an unknown
#   Shipped in); empty when it is sound.
#   Values hold ";", "[" and "]" as stand-ins (a list element cannot hold
#   them): read a value with luminex_prep_part_field, which gives them back.
#
# luminex_prep_part_field(OUT PREFIX I FIELD)
#   OUT = the field's value as written (";" included).
#
# luminex_prep_licence_path(OUT REPOSITORY FILE)
#   OUT = the path of a Licence file: FILE itself when absolute (a
#   toolchain's file), else FILE under REPOSITORY.
#
# luminex_prep_file_name(OUT NAME)
#   OUT = the file name of a part's licence in a LICENSES/ folder, without
#   ".txt": NAME with every run of characters but letters, digits, ".", "_"
#   and "-" made one "-", none leading.

set(LUMINEX_PREP_PART_FIELDS FOLDER PACKAGE LINKED_BY VERSION FROM COPYRIGHT LICENCE LICENCE_FILE PATCHES SHIPPED_IN)
set(LUMINEX_PREP_PART_REQUIRED VERSION FROM COPYRIGHT LICENCE LICENCE_FILE PATCHES SHIPPED_IN)
# A list element cannot hold ";", and an unbalanced "[" or "]" stops CMake
# from splitting a list: all three travel as these stand-ins.
set(LUMINEX_PREP_SEMICOLON "<semicolon>")
set(LUMINEX_PREP_OPEN_BRACKET "<open-bracket>")
set(LUMINEX_PREP_CLOSE_BRACKET "<close-bracket>")

# OUT = the lines of FILE, empty lines kept, each with the stand-ins above.
function(luminex_prep_file_lines out file)
  file(READ "${file}" content)
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE ";" "${LUMINEX_PREP_SEMICOLON}" content "${content}")
  string(REPLACE "[" "${LUMINEX_PREP_OPEN_BRACKET}" content "${content}")
  string(REPLACE "]" "${LUMINEX_PREP_CLOSE_BRACKET}" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# OUT = LINE with the stand-ins turned back into what they stand for.
function(luminex_prep_restore out line)
  string(REPLACE "${LUMINEX_PREP_SEMICOLON}" ";" line "${line}")
  string(REPLACE "${LUMINEX_PREP_OPEN_BRACKET}" "[" line "${line}")
  string(REPLACE "${LUMINEX_PREP_CLOSE_BRACKET}" "]" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

function(luminex_prep_read_parts readme prefix)
  luminex_prep_file_lines(lines "${readme}")
  set(count 0)
  set(errors)
  set(current -1)
  foreach(line IN LISTS lines)
    if(line MATCHES "^### (.+)$")
      set(current ${count})
      math(EXPR count "${count} + 1")
      set(name_${current} "${CMAKE_MATCH_1}")
      foreach(field IN LISTS LUMINEX_PREP_PART_FIELDS)
        set(${field}_${current} "")
        set(seen_${field}_${current} FALSE)
      endforeach()
    elseif(line MATCHES "^#")
      set(current -1)
    elseif(current GREATER_EQUAL 0 AND line MATCHES "^- ([A-Za-z ]+): (.*)$")
      string(TOUPPER "${CMAKE_MATCH_1}" field)
      string(REPLACE " " "_" field "${field}")
      set(value "${CMAKE_MATCH_2}")
      if(NOT field IN_LIST LUMINEX_PREP_PART_FIELDS)
        list(APPEND errors "part ${name_${current}}: unknown field \"${CMAKE_MATCH_1}\"")
      elseif(seen_${field}_${current})
        list(APPEND errors "part ${name_${current}}: \"${CMAKE_MATCH_1}\" given twice")
      else()
        set(seen_${field}_${current} TRUE)
        set(${field}_${current} "${value}")
      endif()
    endif()
  endforeach()

  math(EXPR last "${count} - 1")
  if(count GREATER 0)
    foreach(i RANGE ${last})
      foreach(field IN LISTS LUMINEX_PREP_PART_REQUIRED)
        if(NOT seen_${field}_${i})
          # As the list writes it: LICENCE_FILE is "Licence file".
          string(REPLACE "_" " " written "${field}")
          string(TOLOWER "${written}" written)
          string(SUBSTRING "${written}" 0 1 initial)
          string(SUBSTRING "${written}" 1 -1 rest)
          string(TOUPPER "${initial}" initial)
          list(APPEND errors "part ${name_${i}}: no \"${initial}${rest}\" line")
        endif()
      endforeach()
      set(origins 0)
      foreach(field FOLDER PACKAGE LINKED_BY)
        if(NOT ${field}_${i} STREQUAL "")
          math(EXPR origins "${origins} + 1")
        endif()
      endforeach()
      if(NOT origins EQUAL 1)
        list(APPEND errors "part ${name_${i}}: not exactly one of Folder, Package and Linked by")
      endif()
      string(REPLACE "," ";" shipped "${SHIPPED_IN_${i}}")
      set(places)
      foreach(place IN LISTS shipped)
        string(STRIP "${place}" place)
        if(NOT place MATCHES "^(programs|zip|page)$")
          list(APPEND errors "part ${name_${i}}: shipped in \"${place}\", not programs, zip or page")
        endif()
        list(APPEND places ${place})
      endforeach()
      set(${prefix}_${i}_NAME "${name_${i}}" PARENT_SCOPE)
      foreach(field IN LISTS LUMINEX_PREP_PART_FIELDS)
        set(${prefix}_${i}_${field} "${${field}_${i}}" PARENT_SCOPE)
      endforeach()
      set(${prefix}_${i}_SHIPPED_IN "${places}" PARENT_SCOPE)
    endforeach()
  endif()
  set(${prefix}_COUNT ${count} PARENT_SCOPE)
  set(${prefix}_ERRORS "${errors}" PARENT_SCOPE)
endfunction()

function(luminex_prep_part_field out prefix i field)
  luminex_prep_restore(value "${${prefix}_${i}_${field}}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(luminex_prep_file_name out name)
  string(REGEX REPLACE "[^A-Za-z0-9._-]+" "-" name "${name}")
  string(REGEX REPLACE "^-+" "" name "${name}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(luminex_prep_licence_path out repository file)
  if(IS_ABSOLUTE "${file}")
    set(${out} "${file}" PARENT_SCOPE)
  else()
    set(${out} "${repository}/${file}" PARENT_SCOPE)
  endif()
endfunction()
