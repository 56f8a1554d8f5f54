# Warning flags for the project's own targets, chosen per compiler.
# LUMINEX_PREP_WERROR turns them into errors, as CI does.
function(luminex_prep_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- $<$<BOOL:${LUMINEX_PREP_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${LUMINEX_PREP_WERROR}>:-Werror>)
  endif()
endfunction()
