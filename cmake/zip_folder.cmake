# Packs files into a zip as one folder, the same bytes from every build:
# entries in name order, each with mode 0644 and the build's one date
# (cmake/reproducible.cmake), no owner, no time zone and no other file
# attributes. Run by the build, with a name in the folder for each file:
#   cmake -DZIP=out.zip -DSTAGE=folder -DFOLDER=name -DDATE=seconds
#         -P zip_folder.cmake -- SOURCE NAME [SOURCE NAME]...
foreach(required IN ITEMS ZIP STAGE FOLDER DATE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "zip_folder.cmake needs -D${required}=...")
  endif()
endforeach()
find_program(WEXEL_ZIP zip REQUIRED)
find_program(WEXEL_TOUCH touch REQUIRED)

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/${FOLDER})
set(names)
set(first 0)
foreach(i RANGE ${CMAKE_ARGC})
  if(CMAKE_ARGV${i} STREQUAL "--")
    math(EXPR first "${i} + 1")
    break()
  endif()
endforeach()
math(EXPR last "${CMAKE_ARGC} - 1")
if(first EQUAL 0 OR first GREATER last)
  message(FATAL_ERROR "zip_folder.cmake: no files given after --")
endif()
foreach(i RANGE ${first} ${last} 2)
  math(EXPR j "${i} + 1")
  set(source "${CMAKE_ARGV${i}}")
  set(name "${CMAKE_ARGV${j}}")
  file(COPY_FILE ${source} ${STAGE}/${FOLDER}/${name} ONLY_IF_DIFFERENT)
  file(CHMOD ${STAGE}/${FOLDER}/${name} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND names ${FOLDER}/${name})
endforeach()
list(SORT names)

execute_process(COMMAND ${WEXEL_TOUCH} -d @${DATE} ${names} WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
# zip adds to an archive that exists, and writes local time in each entry.
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 ${WEXEL_ZIP} -X -D -q -9 ${ZIP} ${names}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
