# Writes OUTPUT: the page SHELL with the script SCRIPT put inline where the shell says
# {{{ SCRIPT }}}, so that the page is one self-contained file.
file(READ "${SHELL}" page)
file(READ "${SCRIPT}" script)
string(FIND "${page}" "{{{ SCRIPT }}}" at)
if(at LESS 0)
  message(FATAL_ERROR "${SHELL} has no place for the script")
endif()
string(SUBSTRING "${page}" 0 ${at} before)
math(EXPR after_start "${at} + 14")
string(SUBSTRING "${page}" ${after_start} -1 after)
file(WRITE "${OUTPUT}" "${before}<script>\n${script}</script>${after}")
