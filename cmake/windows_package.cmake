# The Windows downloads, made by every build of the windows preset:
#   wexel-saver-<version>-setup.exe   the installer (NSIS, windows/wexel-saver.nsi)
#   wexel-saver-<version>-win64.zip   the portable copy: the saver, the same
#                                     program as .exe, Dawn's DLL and its licence
find_program(WEXEL_MAKENSIS makensis REQUIRED)
set(WEXEL_DAWN_LICENSE ${CMAKE_SOURCE_DIR}/node_modules/bun-webgpu-win32-x64/LICENSE)
set(wexel_saver_scr ${CMAKE_BINARY_DIR}/wexel-saver.scr)
set(wexel_installer ${CMAKE_BINARY_DIR}/wexel-saver-${PROJECT_VERSION}-setup.exe)
set(wexel_portable_name wexel-saver-${PROJECT_VERSION}-win64)
set(wexel_portable_zip ${CMAKE_BINARY_DIR}/${wexel_portable_name}.zip)

add_custom_command(
  OUTPUT ${wexel_installer}
  COMMAND ${WEXEL_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION} -DSAVER=${wexel_saver_scr}
          -DLIBRARY=${WEXEL_DAWN_DLL} -DLICENSE=${WEXEL_DAWN_LICENSE} -DICON=${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico
          -DOUTPUT=${wexel_installer} ${CMAKE_SOURCE_DIR}/windows/wexel-saver.nsi
  DEPENDS wexel-saver ${wexel_saver_scr} ${CMAKE_SOURCE_DIR}/windows/wexel-saver.nsi
          ${CMAKE_SOURCE_DIR}/icons/wexel-saver.ico ${WEXEL_DAWN_DLL} ${WEXEL_DAWN_LICENSE}
  COMMENT "Making the installer ${wexel_installer}"
  VERBATIM)

# The zip holds one folder, named for the version. Right-clicking its .scr and
# choosing Install puts it in Screen Saver Settings for as long as it stays
# where it is.
set(wexel_portable_stage ${CMAKE_BINARY_DIR}/portable)
add_custom_command(
  OUTPUT ${wexel_portable_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${wexel_portable_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${wexel_portable_stage}/${wexel_portable_name}
  COMMAND ${CMAKE_COMMAND} -E copy ${wexel_saver_scr} $<TARGET_FILE:wexel-saver> ${WEXEL_DAWN_DLL}
          ${wexel_portable_stage}/${wexel_portable_name}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEXEL_DAWN_LICENSE}
          ${wexel_portable_stage}/${wexel_portable_name}/webgpu_wrapper.LICENSE
  COMMAND ${CMAKE_COMMAND} -E chdir ${wexel_portable_stage} ${CMAKE_COMMAND} -E tar cf ${wexel_portable_zip}
          --format=zip ${wexel_portable_name}
  DEPENDS wexel-saver ${wexel_saver_scr} ${WEXEL_DAWN_DLL} ${WEXEL_DAWN_LICENSE}
  COMMENT "Making the portable zip ${wexel_portable_zip}"
  VERBATIM)

add_custom_target(windows_downloads ALL DEPENDS ${wexel_installer} ${wexel_portable_zip})
