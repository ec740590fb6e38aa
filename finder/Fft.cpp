// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder/Fft.h"

#include <algorithm>
#include <cstring>
#include <fftw3.h>
#include <mutex>
#include <new>

namespace finder {
namespace {

// FFTW's planner is not thread-safe; executing plans is.
std::mutex &plannerMutex()
{
    // A function-local static, initialised once even under concurrent first calls, so every Fft
    // shares one mutex.
    static std::mutex mutex;
    return mutex;
}

} // namespace

Fft::Fft(std::size_t size) : m_size(size)
{
    // Held through allocation and both plans, since creating plans goes through FFTW's planner.
    std::lock_guard lock(plannerMutex());
    m_real = fftw_alloc_real(m_size);
    auto *spectrum = fftw_alloc_complex(bins());
    m_spectrum = spectrum;
    if (!m_real || !spectrum)
        throw std::bad_alloc();
    const int n = static_cast<int>(m_size);
    // FFTW_ESTIMATE plans without timing trial runs, so it is quick and leaves the buffers'
    // contents alone; both plans stay bound to m_real and m_spectrum, so each transform copies its
    // data into them.
    m_forwardPlan = fftw_plan_dft_r2c_1d(n, m_real, spectrum, FFTW_ESTIMATE);
    m_inversePlan = fftw_plan_dft_c2r_1d(n, spectrum, m_real, FFTW_ESTIMATE);
}

Fft::~Fft()
{
    // Destroying plans is locked as well; in FFTW only executing a plan is thread-safe.
    std::lock_guard lock(plannerMutex());
    fftw_destroy_plan(static_cast<fftw_plan>(m_forwardPlan));
    fftw_destroy_plan(static_cast<fftw_plan>(m_inversePlan));
    fftw_free(m_real);
    fftw_free(m_spectrum);
}

std::vector<std::complex<double>> Fft::forward(const float *input, std::size_t count)
{
    const std::complex<double> *spectrum = forwardInPlace(input, count);
    // Copied out of the shared buffer so the result outlives the next transform on this object.
    return {spectrum, spectrum + bins()};
}

const std::complex<double> *Fft::forwardInPlace(const float *input, std::size_t count)
{
    // With size 256 and count 100, 100 samples are copied as doubles and 156 zeros follow; input
    // beyond size() is ignored.
    count = std::min(count, m_size);
    std::copy(input, input + count, m_real);
    std::fill(m_real + count, m_real + m_size, 0.0);
    fftw_execute(static_cast<fftw_plan>(m_forwardPlan));
    // FFTW's complex type is laid out as std::complex<double>.
    return reinterpret_cast<const std::complex<double> *>(m_spectrum);
}

std::vector<double> Fft::inverse(const std::vector<std::complex<double>> &spectrum)
{
    auto *work = static_cast<fftw_complex *>(m_spectrum);
    const std::size_t n = std::min(spectrum.size(), bins());
    for (std::size_t i = 0; i < n; ++i) {
        work[i][0] = spectrum[i].real();
        work[i][1] = spectrum[i].imag();
    }
    for (std::size_t i = n; i < bins(); ++i)
        work[i][0] = work[i][1] = 0.0;
    fftw_execute(static_cast<fftw_plan>(m_inversePlan));
    return {m_real, m_real + m_size};
}

std::size_t Fft::goodSize(std::size_t n)
{
    // n = 7 leaves 7 after dividing out 2, 3 and 5, so 8, which leaves 1, is returned; n of 0 or 1
    // gives 2.
    for (std::size_t candidate = std::max<std::size_t>(n, 2);; ++candidate) {
        std::size_t rest = candidate;
        for (std::size_t factor : {2u, 3u, 5u}) {
            while (rest % factor == 0)
                rest /= factor;
        }
        if (rest == 1)
            return candidate;
    }
}

} // namespace finder
