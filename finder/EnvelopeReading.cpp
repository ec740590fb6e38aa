// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/EnvelopeReading.h"

#include "finder/TrackEnvelope.h"

#include <chrono>

namespace finder {

// The thread captures `this` before the constructor ends; m_read and m_stop are declared before
// m_envelope, so they are already built when it starts.
EnvelopeReading::EnvelopeReading(AudioSource &source)
    : m_envelope(std::async(std::launch::async, [this, &source] {
          return trackEnvelope(source, [this](double read) {
              m_read = read;
              return !m_stop.load();
          });
      }))
{
}

EnvelopeReading::~EnvelopeReading()
{
    m_stop = true;
    // After take() the future is spent and invalid. Otherwise waiting keeps the thread from using
    // the members or the source once they are gone.
    if (m_envelope.valid())
        m_envelope.wait();
}

OnsetEnvelope EnvelopeReading::take(const std::function<void()> &waiting)
{
    while (m_envelope.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (waiting)
            waiting();
    }
    // get() rethrows whatever ended the reading.
    return m_envelope.get();
}

} // namespace finder
