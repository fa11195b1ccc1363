# Fails while docs/commands.md differs from what the command table gives.
# -DTOOL=vizido-command-doc -DDOC=docs/commands.md -DOUT=scratch file
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} ended with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${DOC} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "docs/commands.md is stale: run `cmake --build build --target command-docs`")
endif()
