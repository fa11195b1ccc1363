// persist.cpp -- the state folder in IndexedDB through emscripten's IDBFS
#include "platform/persist.h"

#include <emscripten.h>

#include <cstdlib>

namespace vizido::platform {
namespace {

// 1: loaded, -1: failed, 0: still loading. The message of a failure is kept on Module.
EM_JS(void, StartMount, (const char* dir), {
  const path = UTF8ToString(dir);
  Module.vizidoPersist = {state : 0, error : "", dir : path, pending : false, running : false};
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    Module.vizidoPersist.state = -1;
    Module.vizidoPersist.error = String(e);
    return;
  }
  FS.syncfs(
      true, function(err) {
        Module.vizidoPersist.state = err ? -1 : 1;
        if (err) Module.vizidoPersist.error = String(err);
      });
});

EM_JS(int, MountState, (), { return Module.vizidoPersist.state; });

EM_JS(char*, MountError, (), { return stringToNewUTF8(Module.vizidoPersist.error); });

// One copy at a time; writes made while one runs are copied by the next. The page can
// see when all is stored (`Module.vizidoPersist.running`), which the tests wait for.
EM_JS(void, ScheduleSync, (), {
  const p = Module.vizidoPersist;
  if (!p || p.state != 1) return;
  p.pending = true;
  if (p.running) return;
  p.running = true;
  const run = function() {
    p.pending = false;
    FS.syncfs(
        false, function(err) {
          if (err) console.error("Vizido: saving to IndexedDB failed: " + err);
          if (p.pending) {
            setTimeout(run, 0);
          } else {
            p.running = false;
            p.synced = (p.synced || 0) + 1;
          }
        });
  };
  setTimeout(run, 0);
});

}  // namespace

bool MountPersistentStorage(const std::string& dir, std::string& error) {
  StartMount(dir.c_str());
  while (MountState() == 0) emscripten_sleep(5);
  if (MountState() == 1) return true;
  char* message = MountError();
  error = message;
  free(message);
  return false;
}

void PersistWrites() { ScheduleSync(); }

}  // namespace vizido::platform
