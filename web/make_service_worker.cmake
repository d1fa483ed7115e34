# Writes the page's service worker: the list of the page's files, and a
# version made of their contents, so that every change to any of them gives
# a new service worker.  Run as a script at build time, after the files:
#   cmake -DPAGE_DIR=... -DTEMPLATE=... -DFILES=a;b;... -P make_service_worker.cmake
set(hashes "")
set(listed "")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "\"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 PAGE_VERSION)
set(PAGE_FILES ${listed})
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
