# The Windows downloads, made by every build of the windows preset:
#   wexel-saver-<version>-setup.exe   the installer (NSIS, windows/wexel-saver.nsi)
#   wexel-saver-<version>-win64.zip   the portable copy: the saver, the same
#                                     program as .exe, Dawn's DLL, and the
#                                     licences of both
#   wexel-saver-<version>-win64-symbols.zip
#                                     the program unstripped, for reading the
#                                     addresses of a user's crash report; its
#                                     build id is the shipped program's
# Each is the same bytes from every build of a commit (cmake/reproducible.cmake).
find_program(WEXEL_MAKENSIS makensis REQUIRED)
set(WEXEL_DAWN_LICENSE ${CMAKE_SOURCE_DIR}/node_modules/bun-webgpu-win32-x64/LICENSE)
set(wexel_saver_scr ${CMAKE_BINARY_DIR}/wexel-saver.scr)
set(wexel_saver_symbols ${CMAKE_BINARY_DIR}/symbols/wexel-saver.exe)
set(wexel_installer ${CMAKE_BINARY_DIR}/wexel-saver-${PROJECT_VERSION}-setup.exe)
set(wexel_portable_name wexel-saver-${PROJECT_VERSION}-win64)
set(wexel_portable_zip ${CMAKE_BINARY_DIR}/${wexel_portable_name}.zip)
set(wexel_symbols_name wexel-saver-${PROJECT_VERSION}-win64-symbols)
set(wexel_symbols_zip ${CMAKE_BINARY_DIR}/${wexel_symbols_name}.zip)

# Our licence, with Windows' line ends so that any Notepad shows its lines.
set(wexel_license_txt ${CMAKE_BINARY_DIR}/LICENSE.txt)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${wexel_license_txt} @ONLY NEWLINE_STYLE CRLF)

add_custom_command(
  OUTPUT ${wexel_installer}
  COMMAND ${WEXEL_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSAVER=${wexel_saver_scr}
          -DLIBRARY=${WEXEL_DAWN_DLL} -DLIBRARY_LICENSE=${WEXEL_DAWN_LICENSE} -DLICENSE=${wexel_license_txt}
          -DICON=${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico -DOUTPUT=${wexel_installer}
          ${CMAKE_SOURCE_DIR}/windows/wexel-saver.nsi
  DEPENDS wexel-saver ${wexel_saver_scr} ${CMAKE_SOURCE_DIR}/windows/wexel-saver.nsi ${wexel_license_txt}
          ${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico ${WEXEL_DAWN_DLL} ${WEXEL_DAWN_LICENSE}
  COMMENT "Making the installer ${wexel_installer}"
  VERBATIM)

# Each zip holds one folder, named for the version. Right-clicking the
# portable copy's .scr and choosing Install puts it in Screen Saver Settings
# for as long as it stays where it is.
# wexel_zip(zip folder SOURCE NAME [SOURCE NAME]...)
function(wexel_zip zip folder)
  set(sources)
  set(i 0)
  foreach(item IN LISTS ARGN)
    math(EXPR odd "${i} % 2")
    if(odd EQUAL 0)
      list(APPEND sources ${item})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  add_custom_command(
    OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -DZIP=${zip} -DSTAGE=${CMAKE_BINARY_DIR}/zip/${folder} -DFOLDER=${folder}
            -DDATE=${WEXEL_SOURCE_DATE_EPOCH} -P ${CMAKE_SOURCE_DIR}/cmake/zip_folder.cmake -- ${ARGN}
    DEPENDS wexel-saver ${sources} ${CMAKE_SOURCE_DIR}/cmake/zip_folder.cmake
    COMMENT "Making ${zip}"
    VERBATIM)
endfunction()
wexel_zip(${wexel_portable_zip} ${wexel_portable_name}
  ${wexel_saver_scr} wexel-saver.scr $<TARGET_FILE:wexel-saver> wexel-saver.exe
  ${WEXEL_DAWN_DLL} webgpu_wrapper.dll ${WEXEL_DAWN_LICENSE} webgpu_wrapper.LICENSE
  ${wexel_license_txt} LICENSE.txt)
wexel_zip(${wexel_symbols_zip} ${wexel_symbols_name} ${wexel_saver_symbols} wexel-saver.exe)

add_custom_target(windows_downloads ALL DEPENDS ${wexel_installer} ${wexel_portable_zip} ${wexel_symbols_zip})
