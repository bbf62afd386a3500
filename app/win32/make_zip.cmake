# Writes saihan-windows.zip: the same bytes from every build of one commit.
# Each file gets the commit's time (or SOURCE_DATE_EPOCH when it is set) and
# fixed permissions, and the zip keeps no other attributes of the build's.
# cmake -DPROGRAM=saihan.exe -DFILES=folder-of-the-other-files -DSTAGE=... -DZIP=... -DSOURCE=... -P make_zip.cmake
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR epoch STREQUAL "")
    set(epoch 315532800) # 1980-01-01, the earliest time a zip can hold
  endif()
endif()

set(folder ${STAGE}/saihan-windows)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder})
set(members)
foreach(name saihan.exe score.dat README.txt LICENSE.txt)
  if(name STREQUAL "saihan.exe")
    file(COPY_FILE ${PROGRAM} ${folder}/${name})
  else()
    file(COPY_FILE ${FILES}/${name} ${folder}/${name})
  endif()
  if(name MATCHES "\\.exe$")
    file(CHMOD ${folder}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD ${folder}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  list(APPEND members saihan-windows/${name})
endforeach()
file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND touch -d @${epoch} ${folder} ${members} WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q ${ZIP} saihan-windows/ ${members}
  WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
