// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace finder {

// A real-to-complex FFT of one size and its inverse (FFTW). Planning is serialised, so
// finders may run on several threads at once.
class Fft {
public:
    explicit Fft(std::size_t size);
    ~Fft();
    Fft(const Fft &) = delete;
    Fft &operator=(const Fft &) = delete;

    std::size_t size() const { return m_size; }
    std::size_t bins() const { return m_size / 2 + 1; }

    // `input` is zero-padded or cut to size().
    std::vector<std::complex<double>> forward(const float *input, std::size_t count);
    // The same into the transform's own buffer, bins() values valid until its next use:
    // for many short transforms one after another, without a copy each.
    const std::complex<double> *forwardInPlace(const float *input, std::size_t count);
    // Unnormalised: the result is size() times the signal.
    std::vector<double> inverse(const std::vector<std::complex<double>> &spectrum);

    // The smallest size >= n whose only prime factors are 2, 3 and 5.
    static std::size_t goodSize(std::size_t n);

private:
    std::size_t m_size;
    double *m_real;
    void *m_spectrum;
    void *m_forwardPlan;
    void *m_inversePlan;
};

} // namespace finder
