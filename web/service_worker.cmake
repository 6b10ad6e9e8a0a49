# Writes the site's service worker from its template: the files it keeps, and a version made
# from their contents, so that every new build is a new worker with a cache of its own.
#   cmake -DSITE=dir -DTEMPLATE=file -DFILES=a;b;... -P service_worker.cmake
set(contents "")
set(quoted "'./'")
foreach(file ${FILES})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND contents "${file} ${hash}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${contents}")
string(SUBSTRING ${version} 0 16 KELVORA_SITE_VERSION)
set(KELVORA_CACHED_FILES ${quoted})
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
