# The notices every binary carries, made at configure time from the one list
# of parts, third_party/README.md, and the licence files it names; a change
# to any of them configures again, so no copy can drift from the list.
#
# luminex_prep_write_copyright(FILE)
#   FILE = a machine-readable Debian copyright file (DEP-5): the project's own
#   code, then every part shipped in the programs, each with its licence's
#   full text.
# luminex_prep_write_licence_folder(FOLDER)
#   FOLDER/ = luminex-prep.txt (the project's licence), one NAME.txt per part
#   shipped in the programs or the zip (its licence file as it is) and
#   README.txt, which says what each file covers.
# luminex_prep_write_page_licences(FILE)
#   FILE = an HTML fragment, a collapsed <details> "Licences" holding the
#   project's licence and that of every part shipped in the page.
# Each stops the configure, naming the part, if the list is faulty or a
# licence file of the repository is missing (the npm parts' are there once
# `npm ci` has run in web/); a toolchain's file that is missing (a toolchain
# not Debian's) leaves its part out, with a warning.
include(${CMAKE_CURRENT_LIST_DIR}/LicenceParts.cmake)

set(LUMINEX_PREP_OWN_COPYRIGHT "2026-2027 the luminex-prep developers")
set(LUMINEX_PREP_OWN_LICENCE Apache-2.0)
set(luminex_prep_bill ${PROJECT_SOURCE_DIR}/third_party/README.md)

# Reads the parts shipped in any of PLACES into luminex_prep_part_* and the
# list of their indices into OUT, after checking the list and their licence
# files.
function(luminex_prep_shipped_parts out places)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${luminex_prep_bill}
                                                                 ${PROJECT_SOURCE_DIR}/LICENSE)
  luminex_prep_read_parts(${luminex_prep_bill} luminex_prep_part)
  if(luminex_prep_part_ERRORS)
    string(REPLACE ";" "\n  " errors "${luminex_prep_part_ERRORS}")
    message(FATAL_ERROR "${luminex_prep_bill}:\n  ${errors}")
  endif()
  set(indices)
  math(EXPR last "${luminex_prep_part_COUNT} - 1")
  foreach(i RANGE ${last})
    set(shipped FALSE)
    foreach(place IN LISTS places)
      if(place IN_LIST luminex_prep_part_${i}_SHIPPED_IN)
        set(shipped TRUE)
      endif()
    endforeach()
    if(shipped)
      luminex_prep_part_field(licence_file luminex_prep_part ${i} LICENCE_FILE)
      luminex_prep_licence_path(path ${PROJECT_SOURCE_DIR} "${licence_file}")
      if(EXISTS ${path})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        list(APPEND indices ${i})
      elseif(IS_ABSOLUTE "${licence_file}")
        # A toolchain other than Debian's keeps its runtime's notices
        # elsewhere: the build goes on without them, and CI, on Debian's,
        # checks that they are there.
        message(WARNING "${luminex_prep_bill}: no ${licence_file} on this machine: the notices leave out "
                        "${luminex_prep_part_${i}_NAME}; add its licence by hand before shipping this build")
      else()
        message(FATAL_ERROR "${luminex_prep_bill}: the licence file of ${luminex_prep_part_${i}_NAME}, "
                            "${licence_file}, is not there (npm parts: run npm ci in web/)")
      endif()
    endif()
  endforeach()
  foreach(i RANGE ${last})
    foreach(field NAME ${LUMINEX_PREP_PART_FIELDS})
      set(luminex_prep_part_${i}_${field} "${luminex_prep_part_${i}_${field}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(${out} "${indices}" PARENT_SCOPE)
endfunction()

# Writes CONTENT to FILE only when it differs, so that an unchanged notice
# leaves what depends on it built.
function(luminex_prep_write_if_changed file content)
  file(WRITE ${file}.new "${content}")
  configure_file(${file}.new ${file} COPYONLY)
  file(REMOVE ${file}.new)
endfunction()

# OUT = the text of FILE, line ends as "\n", no trailing blank lines.
function(luminex_prep_licence_text out file)
  file(READ ${file} text)
  string(REPLACE "\r" "" text "${text}")
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REGEX REPLACE "[ \t\n]+$" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# OUT = TEXT as the continuation lines of a DEP-5 field: each line after one
# space, an empty line as " .".
function(luminex_prep_dep5_lines out text)
  string(REPLACE "\n" "\n " text " ${text}")
  set(blank "\n \n")
  while(text MATCHES "${blank}")
    string(REPLACE "${blank}" "\n .\n" text "${text}")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# OUT = an SPDX licence expression in DEP-5's short names (SPDX's MIT is
# DEP-5's Expat; the operators are lower case).
function(luminex_prep_dep5_licence out expression)
  string(REGEX REPLACE "(^| |\\()MIT($| |\\))" "\\1Expat\\2" expression "${expression}")
  string(REPLACE " AND " " and " expression "${expression}")
  string(REPLACE " OR " " or " expression "${expression}")
  string(REPLACE " WITH " " with " expression "${expression}")
  set(${out} "${expression}" PARENT_SCOPE)
endfunction()

function(luminex_prep_write_copyright file)
  luminex_prep_shipped_parts(parts programs)
  luminex_prep_licence_text(own ${PROJECT_SOURCE_DIR}/LICENSE)
  luminex_prep_dep5_lines(own "${own}")
  set(content "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: luminex-prep
Upstream-Contact: the luminex-prep developers (see the project's issue tracker)
Comment: The programs are the project's own code (Files: *) compiled together
 with the parts below, which third_party/README.md of the source lists with
 their versions, origins and patches. The Files fields are paths of the source.

Files: *
Copyright: ${LUMINEX_PREP_OWN_COPYRIGHT}
License: ${LUMINEX_PREP_OWN_LICENCE}
${own}
")
  foreach(i IN LISTS parts)
    foreach(field FOLDER VERSION FROM COPYRIGHT LICENCE LICENCE_FILE PATCHES)
      luminex_prep_part_field(${field} luminex_prep_part ${i} ${field})
    endforeach()
    string(REPLACE "; " "\n " COPYRIGHT "${COPYRIGHT}")
    luminex_prep_dep5_licence(LICENCE "${LICENCE}")
    luminex_prep_licence_path(LICENCE_FILE ${PROJECT_SOURCE_DIR} "${LICENCE_FILE}")
    luminex_prep_licence_text(text ${LICENCE_FILE})
    luminex_prep_dep5_lines(text "${text}")
    string(APPEND content "
Files: ${FOLDER}/*
Copyright: ${COPYRIGHT}
License: ${LICENCE}
${text}
Comment: ${luminex_prep_part_${i}_NAME} ${VERSION}, from ${FROM}.
 Patches: ${PATCHES}
")
  endforeach()
  luminex_prep_write_if_changed(${file} "${content}")
endfunction()

function(luminex_prep_write_licence_folder folder)
  luminex_prep_shipped_parts(parts "programs;zip")
  file(MAKE_DIRECTORY ${folder})
  luminex_prep_licence_text(own ${PROJECT_SOURCE_DIR}/LICENSE)
  luminex_prep_write_if_changed(${folder}/luminex-prep.txt "${own}\n")
  set(index "The licences of luminex-prep ${PROJECT_VERSION} and of the parts compiled into its programs.

luminex-prep.txt
  luminex-prep itself: Copyright ${LUMINEX_PREP_OWN_COPYRIGHT}, ${LUMINEX_PREP_OWN_LICENCE}.
")
  foreach(i IN LISTS parts)
    foreach(field VERSION FROM COPYRIGHT LICENCE LICENCE_FILE PATCHES)
      luminex_prep_part_field(${field} luminex_prep_part ${i} ${field})
    endforeach()
    luminex_prep_file_name(name "${luminex_prep_part_${i}_NAME}")
    luminex_prep_licence_path(LICENCE_FILE ${PROJECT_SOURCE_DIR} "${LICENCE_FILE}")
    luminex_prep_licence_text(text ${LICENCE_FILE})
    luminex_prep_write_if_changed(${folder}/${name}.txt "${text}\n")
    string(APPEND index "
${name}.txt
  ${luminex_prep_part_${i}_NAME} ${VERSION}: Copyright ${COPYRIGHT}. Licence: ${LICENCE}.
  From ${FROM}.
  Patches: ${PATCHES}
")
  endforeach()
  luminex_prep_write_if_changed(${folder}/README.txt "${index}")
endfunction()

# OUT = TEXT with HTML's special characters escaped.
function(luminex_prep_html_escaped out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(luminex_prep_write_page_licences file)
  luminex_prep_shipped_parts(parts page)
  luminex_prep_licence_text(own ${PROJECT_SOURCE_DIR}/LICENSE)
  luminex_prep_html_escaped(own "${own}")
  set(content "<details id=\"licences\" class=\"licences\">
<summary>Licences</summary>
<p>luminex-prep ${PROJECT_VERSION} is free software, Copyright ${LUMINEX_PREP_OWN_COPYRIGHT}, under the
Apache License 2.0. This page also runs the parts below, each under its own licence.</p>
<h3>luminex-prep ${PROJECT_VERSION}: ${LUMINEX_PREP_OWN_LICENCE}</h3>
<pre>${own}</pre>
")
  foreach(i IN LISTS parts)
    foreach(field VERSION FROM COPYRIGHT LICENCE LICENCE_FILE PATCHES)
      luminex_prep_part_field(${field} luminex_prep_part ${i} ${field})
      luminex_prep_html_escaped(${field} "${${field}}")
    endforeach()
    luminex_prep_html_escaped(name "${luminex_prep_part_${i}_NAME}")
    luminex_prep_licence_path(LICENCE_FILE ${PROJECT_SOURCE_DIR} "${LICENCE_FILE}")
    luminex_prep_licence_text(text ${LICENCE_FILE})
    luminex_prep_html_escaped(text "${text}")
    string(APPEND content "<h3>${name} ${VERSION}: ${LICENCE}</h3>
<p class=\"hint\">Copyright ${COPYRIGHT}. From ${FROM}. Patches: ${PATCHES}</p>
<pre>${text}</pre>
")
  endforeach()
  string(APPEND content "</details>\n")
  luminex_prep_write_if_changed(${file} "${content}")
endfunction()
