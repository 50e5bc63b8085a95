#pragma once
// The greatest common divisor by Euclid's algorithm on signed integers; the
// remainders keep the signs of the operands, so the result may be negative.
// Answers 1 when either value is 0.

namespace peru {

constexpr int gcd(int a, int b) {
    if (a == 0 || b == 0) return 1;
    while (b != 0) {
        // A remainder by -1 is 0; computing it would overflow for INT_MIN.
        const int remainder = (b == -1) ? 0 : a % b;
        a = b;
        b = remainder;
    }
    return a;
}

} // namespace peru
