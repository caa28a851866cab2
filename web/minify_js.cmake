# One page script without its comments and blanks, by Emscripten's own JavaScript minifier:
# cmake -DNODE=node -DMINIFIER=acorn-optimizer.js -DINPUT=page.js -DOUTPUT=site/page.js -P ...
execute_process(COMMAND ${NODE} ${MINIFIER} ${INPUT} minifyWhitespace
                OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "cannot minify ${INPUT}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
