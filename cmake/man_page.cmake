# Writes a short man page from a program's own help text, so that the two never drift.
# -DPROGRAM=path -DNAME=name -DSECTION=n -DSUMMARY=text -DOUT=file
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help ended with ${status}")
endif()
# roff: backslashes are escapes, and a line beginning with a dot or quote is a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
file(WRITE ${OUT} ".TH ${upper} ${SECTION} \"\" \"Vizido\"\n"
  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
  ".SH SYNOPSIS AND OPTIONS\n.nf\n${help}.fi\n"
  ".SH SEE ALSO\nThe README of the Vizido source tree.\n")
