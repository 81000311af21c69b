# Packs the debugging information of ELF binaries into a tar.xz, each file at
# the path a debugger looks for it by the binary's build id,
# usr/lib/debug/.build-id/xx/yyyy.debug, the same bytes from every build
# (name order, one owner, mode and date). Run by the build:
#   cmake -DARCHIVE=out.tar.xz -DSTAGE=folder -DDATE=seconds -DOBJCOPY=objcopy
#         -DREADELF=readelf -P symbols_archive.cmake -- BINARY...
foreach(required IN ITEMS ARCHIVE STAGE DATE OBJCOPY READELF)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "symbols_archive.cmake needs -D${required}=...")
  endif()
endforeach()
find_program(WEXEL_TAR tar REQUIRED)
find_program(WEXEL_XZ xz REQUIRED)

set(binaries)
set(listing OFF)
foreach(i RANGE ${CMAKE_ARGC})
  if(listing AND DEFINED CMAKE_ARGV${i})
    list(APPEND binaries "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(listing ON)
  endif()
endforeach()
if(NOT binaries)
  message(FATAL_ERROR "symbols_archive.cmake: no binaries given after --")
endif()

file(REMOVE_RECURSE ${STAGE})
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${READELF} --notes ${binary} OUTPUT_VARIABLE notes COMMAND_ERROR_IS_FATAL ANY)
  if(NOT notes MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
    message(FATAL_ERROR "${binary} has no build id: nothing could find its symbols")
  endif()
  set(folder ${STAGE}/usr/lib/debug/.build-id/${CMAKE_MATCH_1})
  file(MAKE_DIRECTORY ${folder})
  set(debug ${folder}/${CMAKE_MATCH_2}.debug)
  execute_process(COMMAND ${OBJCOPY} --only-keep-debug ${binary} ${debug} COMMAND_ERROR_IS_FATAL ANY)
  # Data, not a program: 0644 as Debian ships them (tar's X below leaves it so).
  file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

file(REMOVE ${ARCHIVE})
execute_process(
  COMMAND ${WEXEL_TAR} --create --sort=name --format=gnu --owner=0 --group=0 --numeric-owner
          --mode=u=rwX,go=rX --mtime=@${DATE} --directory=${STAGE} usr
  COMMAND ${WEXEL_XZ} -9 --threads=1
  OUTPUT_FILE ${ARCHIVE}
  COMMAND_ERROR_IS_FATAL ANY)
