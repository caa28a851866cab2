# The browser edition's icons in web/icons/ are what make_icons draws now:
# cmake -DMAKE_ICONS=make_icons -DSOURCE=<source dir> -DWORK=<scratch dir> -P check_icons.cmake
# When the icons' scenes change, `make_icons --web web/icons` draws them again.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${MAKE_ICONS} --web ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "make_icons --web failed")
endif()
file(GLOB drawn RELATIVE ${WORK} ${WORK}/*.png)
file(GLOB kept RELATIVE ${SOURCE}/web/icons ${SOURCE}/web/icons/*.png)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "web/icons/ holds ${kept}, make_icons --web draws ${drawn}")
endif()
foreach(name ${drawn})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${SOURCE}/web/icons/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "web/icons/${name} is not what make_icons draws: run make_icons --web web/icons")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
