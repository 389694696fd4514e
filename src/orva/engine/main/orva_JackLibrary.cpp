/*
 * Fills one table of libjack function pointers by name at run time and hands it out only when it
 * is complete. JackLibrary::load runs loadInto once; that opens the library and looks up each
 * symbol through find, and the outcome is kept for later calls.
 */
#include "orva/engine/main/orva_JackLibrary.h"

#include <dlfcn.h>

namespace orva
{
namespace
{
    template <typename Function>
    bool find (void* handle, const char* name, Function& function)
    {
        // The target type comes from the struct's member, so the signature declared there has to
        // match libjack's; the cast itself checks nothing.
        function = reinterpret_cast<Function> (dlsym (handle, name));
        return function != nullptr;
    }

    JackLibrary library;

    // Stops at the first symbol that is missing, which leaves the later pointers null; load then
    // returns null, so a part-filled table is not handed out.
    bool loadInto (JackLibrary& jack)
    {
        void* handle = dlopen ("libjack.so.0", RTLD_LAZY);
        if (handle == nullptr)
            handle = dlopen ("libjack.so", RTLD_LAZY);
        if (handle == nullptr)
            return false;

        // Never closed: devices and the process thread may still run libjack's code.
        return find (handle, "jack_client_open", jack.client_open)
            && find (handle, "jack_client_close", jack.client_close)
            && find (handle, "jack_activate", jack.activate)
            && find (handle, "jack_deactivate", jack.deactivate)
            && find (handle, "jack_get_buffer_size", jack.get_buffer_size)
            && find (handle, "jack_get_sample_rate", jack.get_sample_rate)
            && find (handle, "jack_on_info_shutdown", jack.on_info_shutdown)
            && find (handle, "jack_port_get_buffer", jack.port_get_buffer)
            && find (handle, "jack_port_get_total_latency", jack.port_get_total_latency)
            && find (handle, "jack_port_register", jack.port_register)
            && find (handle, "jack_set_process_callback", jack.set_process_callback)
            && find (handle, "jack_set_port_connect_callback", jack.set_port_connect_callback)
            && find (handle, "jack_set_xrun_callback", jack.set_xrun_callback)
            && find (handle, "jack_get_ports", jack.get_ports)
            && find (handle, "jack_connect", jack.connect)
            && find (handle, "jack_port_name", jack.port_name)
            && find (handle, "jack_port_connected", jack.port_connected)
            && find (handle, "jack_free", jack.free);
    }
} // namespace

const JackLibrary* JackLibrary::load()
{
    // A static local runs its initialiser once, even with several threads calling, and a failure
    // is kept too: a libjack installed later is noticed only after a restart.
    static const bool loaded = loadInto (library);
    return loaded ? &library : nullptr;
}
} // namespace orva
