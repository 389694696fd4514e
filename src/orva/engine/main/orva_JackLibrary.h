#pragma once

#include <jack/jack.h>

namespace orva
{
/** The libjack functions the JACK device type calls, loaded at run time: a machine
    without libjack still runs the program, with no JACK devices listed.

    Plain pointers in a plain struct, so the process callback's silent path reaches them
    without touching anything that has a destructor. */
struct JackLibrary
{
    /** Message thread: loads libjack on the first call; null when it, or one of the
        functions below, is missing. The table lives until the process ends. */
    static const JackLibrary* load();

    jack_client_t* (*client_open) (const char*, jack_options_t, jack_status_t*, ...);
    int (*client_close) (jack_client_t*);
    int (*activate) (jack_client_t*);
    int (*deactivate) (jack_client_t*);
    jack_nframes_t (*get_buffer_size) (jack_client_t*);
    jack_nframes_t (*get_sample_rate) (jack_client_t*);
    void (*on_info_shutdown) (jack_client_t*, JackInfoShutdownCallback, void*);
    void* (*port_get_buffer) (jack_port_t*, jack_nframes_t);
    jack_nframes_t (*port_get_total_latency) (jack_client_t*, jack_port_t*);
    jack_port_t* (*port_register) (jack_client_t*, const char*, const char*, unsigned long, unsigned long);
    int (*set_process_callback) (jack_client_t*, JackProcessCallback, void*);
    int (*set_port_connect_callback) (jack_client_t*, JackPortConnectCallback, void*);
    int (*set_xrun_callback) (jack_client_t*, JackXRunCallback, void*);
    const char** (*get_ports) (jack_client_t*, const char*, const char*, unsigned long);
    int (*connect) (jack_client_t*, const char*, const char*);
    const char* (*port_name) (const jack_port_t*);
    int (*port_connected) (const jack_port_t*);
    void (*free) (void*);
};
} // namespace orva
