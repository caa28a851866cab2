# One page script without its comments and blanks, by Emscripten's own JavaScript minifier:
# cmake -DNODE=node -DMINIFIER=acorn-optimizer.js -DINPUT=page.js -DOUTPUT=site/page.js
#       [-DMODULE=ON] -P ...   (MODULE: the script is a module, with import and export)
set(module_flag "")
if(MODULE)
  set(module_flag --exportES6)
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${NODE} ${MINIFIER} ${INPUT} minifyWhitespace ${module_flag}
                OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "cannot minify ${INPUT}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
