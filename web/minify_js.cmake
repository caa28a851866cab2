# One page script without its comments and blanks: by terser where Debian's node-terser is
# installed (TERSER, web/minify_js.mjs, which also shortens local names), else by Emscripten's
# own JavaScript minifier:
# cmake -DNODE=node [-DTERSER=minify_js.mjs] -DMINIFIER=acorn-optimizer.js -DINPUT=page.js
#       -DOUTPUT=site/page.js [-DMODULE=ON] -P ...   (MODULE: a module, with import and export)
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
if(TERSER)
  set(module_flag "")
  if(MODULE)
    set(module_flag --module)
  endif()
  execute_process(COMMAND ${NODE} ${TERSER} ${INPUT} ${OUTPUT} ${module_flag} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot minify ${INPUT}")
  endif()
  return()
endif()
set(module_flag "")
if(MODULE)
  set(module_flag --exportES6)
endif()
execute_process(COMMAND ${NODE} ${MINIFIER} ${INPUT} minifyWhitespace ${module_flag}
                OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "cannot minify ${INPUT}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
