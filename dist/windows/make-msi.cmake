# Writes the Windows installer from the staged folder of the zip, so that the installer holds
# exactly what the zip holds:
#   cmake -DSTAGE=… -DWXS=… -DMSI=… -DWIXL=… -DVERSION=… -DMANUFACTURER=… -P make-msi.cmake
# The installer (WiX source for msitools' wixl) installs for the current user without
# administrator rights into %LOCALAPPDATA%\Programs\Lotwright, with a Start-menu shortcut, the .qlx
# type in the user's classes pointing at the installed program, and the uninstall entry every MSI
# gets. A newer version replaces an older one (a major upgrade); neither that nor uninstalling
# touches the files the program made beside itself (lotwright.ini, the browser profiles, temp.html)
# or the seller's listings, and the folder stays while they are there.

# Fixed for every version: the installer family, and the namespace of the components' ids, which
# stay the same for the same file from version to version.
set(upgrade_code "5C3F7E2A-8D41-4B6E-9A2F-1E7D0C4B93A6")
set(component_namespace "8F14E45F-CEEA-467A-A866-7C0B4D3F2E19")

function(component_guid name out)
    string(UUID guid NAMESPACE ${component_namespace} NAME "${name}" TYPE SHA1 UPPER)
    set(${out} ${guid} PARENT_SCOPE)
endfunction()

function(xml_id text out)
    string(MAKE_C_IDENTIFIER "${text}" id)
    set(${out} ${id} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${STAGE} LIST_DIRECTORIES false ${STAGE}/*)
list(SORT files)
set(folders "")
foreach(file ${files})
    get_filename_component(folder ${file} DIRECTORY)
    if(folder)
        list(APPEND folders ${folder})
    endif()
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders)

# One component per file, its file the key path.
set(component_refs "")
function(components_in folder indent out)
    set(text "")
    set(refs "${component_refs}")
    foreach(file ${files})
        get_filename_component(file_folder ${file} DIRECTORY)
        if(NOT "${file_folder}" STREQUAL "${folder}")
            continue()
        endif()
        get_filename_component(name ${file} NAME)
        xml_id("f_${file}" id)
        component_guid("${file}" guid)
        string(APPEND text "${indent}<Component Id=\"c_${id}\" Guid=\"${guid}\">\n")
        string(APPEND text "${indent}  <File Id=\"${id}\" Name=\"${name}\" Source=\"${file}\" KeyPath=\"yes\"/>\n")
        string(APPEND text "${indent}</Component>\n")
        string(APPEND refs "      <ComponentRef Id=\"c_${id}\"/>\n")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
    set(component_refs "${refs}" PARENT_SCOPE)
endfunction()

components_in("" "            " tree)
foreach(folder ${folders})
    # Only folders one level down (the zip's platforms, styles, translations…).
    if(folder MATCHES "/")
        message(FATAL_ERROR "make-msi: nested folder ${folder} is not supported")
    endif()
    xml_id("d_${folder}" id)
    components_in("${folder}" "              " inner)
    string(APPEND tree "            <Directory Id=\"${id}\" Name=\"${folder}\">\n${inner}            </Directory>\n")
endforeach()

set(installer_key "Software\\Lotwright\\Installer")
# The type's name in the Explorer is the program's string 101 ("Lotwright 出品データ"): wixl cannot
# write Japanese registry values.
set(command "&quot;[INSTALLDIR]lotwright.exe&quot; &quot;%1&quot;")
component_guid("installation" installation_guid)

file(WRITE ${WXS} "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Product Id=\"*\" Name=\"Lotwright\" Language=\"1041\" Codepage=\"932\" Version=\"${VERSION}\"
           Manufacturer=\"${MANUFACTURER}\" UpgradeCode=\"${upgrade_code}\">
    <Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\"perUser\"
             Description=\"Lotwright ${VERSION}\" Manufacturer=\"${MANUFACTURER}\" Languages=\"1041\" SummaryCodepage=\"932\"/>
    <Media Id=\"1\" Cabinet=\"lotwright.cab\" EmbedCab=\"yes\"/>
    <MajorUpgrade DowngradeErrorMessage=\"新しい版の Lotwright がインストールされています。\"/>
    <Icon Id=\"lotwright.exe\" SourceFile=\"lotwright.exe\"/>
    <Property Id=\"ARPPRODUCTICON\" Value=\"lotwright.exe\"/>
    <Property Id=\"ARPNOMODIFY\" Value=\"1\"/>
    <Directory Id=\"TARGETDIR\" Name=\"SourceDir\">
      <Directory Id=\"LocalAppDataFolder\">
        <Directory Id=\"UserPrograms\" Name=\"Programs\">
          <Directory Id=\"INSTALLDIR\" Name=\"Lotwright\">
${tree}            <Component Id=\"installation\" Guid=\"${installation_guid}\">
              <RegistryValue Root=\"HKCU\" Key=\"${installer_key}\" Name=\"InstallFolder\" Type=\"string\" Value=\"[INSTALLDIR]\" KeyPath=\"yes\"/>
              <RegistryValue Root=\"HKCU\" Key=\"Software\\Classes\\.qlx\" Type=\"string\" Value=\"qlxfile\"/>
              <RegistryValue Root=\"HKCU\" Key=\"Software\\Classes\\qlxfile\" Name=\"FriendlyTypeName\" Type=\"string\" Value=\"@[INSTALLDIR]lotwright.exe,-101\"/>
              <RegistryValue Root=\"HKCU\" Key=\"Software\\Classes\\qlxfile\\shell\\open\\command\" Type=\"string\" Value=\"${command}\"/>
              <RegistryValue Root=\"HKCU\" Key=\"Software\\Classes\\qlxfile\\DefaultIcon\" Type=\"string\" Value=\"[INSTALLDIR]lotwright.exe\"/>
              <Shortcut Id=\"StartMenuShortcut\" Directory=\"ProgramMenuFolder\" Name=\"Lotwright\"
                        Description=\"出品データの編集\" Target=\"[INSTALLDIR]lotwright.exe\" WorkingDirectory=\"INSTALLDIR\"/>
              <RemoveFolder Id=\"r_INSTALLDIR\" On=\"uninstall\"/>
            </Component>
          </Directory>
        </Directory>
      </Directory>
      <Directory Id=\"ProgramMenuFolder\"/>
    </Directory>
    <Feature Id=\"Complete\" Level=\"1\">
${component_refs}      <ComponentRef Id=\"installation\"/>
    </Feature>
  </Product>
</Wix>
")

# The files' sources are named from the staged folder.
execute_process(COMMAND ${WIXL} --arch x64 -o ${MSI} ${WXS} WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "make-msi: wixl failed on ${WXS}")
endif()
