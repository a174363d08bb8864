#!/usr/bin/env python3
"""Writes the x87 programs of the MPEG audio decoder: plugins/dec_mpegaudio/synth_matrixing_x87.h,
the 32-point matrixing of synth_matrixing.cpp. Each data flow below repeats its C++ definition operation for operation;
x87_program.py schedules it for the register stack, where the compiler's own schedule sends many
intermediates through memory. (The long transform of layer3_imdct.cpp, scheduled the same way,
ran no faster than the compiler's code.)

Usage: tools/gen_x87_programs.py [OUTPUT_DIR] (rewrites the headers; plugins/dec_mpegaudio by default)
"""
import os
import sys

from x87_program import Program, best_program, header

SEARCH_ROUNDS = 100


def synth_matrixing():
    p = Program()

    def coef(index):
        return p.pair(f'{16 * index}(%[cos])', f'{16 * index + 8}(%[cos])')

    def cos_offset(n):
        return {32: 0, 16: 16, 8: 24, 4: 28, 2: 30}[n]

    def output_offset(n, stride, i):
        if n == 4:
            return i * stride
        if i % 2 == 0:
            return output_offset(n // 2, stride, i // 2)
        return (n - 1) * stride + output_offset(n // 2, -stride, i // 2)

    samples = [p.extended(f'({k}*EXT)(%[in])') for k in range(32)]
    t = [None] * 32  # the 32-point view of synth_matrixing.cpp

    def dct4(x0, x1, x2, x3):
        c4, c2 = cos_offset(4), coef(cos_offset(2))
        a0, a1 = p.add(x0, x3), p.add(x1, x2)
        b0 = p.mul(p.sub(x0, x3), coef(c4))
        b1 = p.mul(p.sub(x1, x2), coef(c4 + 1))
        odd1 = p.mul(p.sub(b0, b1), c2)
        return p.add(a0, a1), p.add(p.add(b0, b1), odd1), p.mul(p.sub(a0, a1), c2), odd1

    def dct8(base, stride):
        at = lambda i: base + i * stride
        s, d = [], []
        for k in range(4):
            low, high = t[at(k)], t[at(7 - k)]
            s.append(p.add(low, high))
            d.append(p.mul(p.sub(low, high), coef(cos_offset(8) + k)))
        for i, y in enumerate(dct4(*s)):
            t[at(i)] = y
        o0, o1, o2, o3 = dct4(*d)
        t[at(7)], t[at(6)], t[at(5)], t[at(4)] = p.add(o0, o1), p.add(o1, o2), p.add(o2, o3), o3

    def dct16_halves(base, stride):
        odd = base + 15 * stride
        dct8(base, stride)
        dct8(odd, -stride)
        for i in range(7):
            a, b = odd + output_offset(8, -stride, i), odd + output_offset(8, -stride, i + 1)
            t[a] = p.add(t[a], t[b])

    c32, c16 = cos_offset(32), cos_offset(16)
    for k in range(8):
        a, b = samples[k], samples[31 - k]
        even_k, odd_k = p.add(a, b), p.mul(p.sub(a, b), coef(c32 + k))
        c, d = samples[15 - k], samples[16 + k]
        even_m, odd_m = p.add(c, d), p.mul(p.sub(c, d), coef(c32 + 15 - k))
        t[k] = p.add(even_k, even_m)
        t[15 - k] = p.mul(p.sub(even_k, even_m), coef(c16 + k))
        t[31 - k] = p.add(odd_k, odd_m)
        t[16 + k] = p.mul(p.sub(odd_k, odd_m), coef(c16 + k))
    dct16_halves(0, 1)
    dct16_halves(31, -1)

    odd_at = lambda j: t[31 + output_offset(16, -1, j)]
    x = {}
    for index in range(32):
        i = index >> 1
        if not index & 1:
            x[index] = t[output_offset(16, 1, i)]
        else:
            x[index] = odd_at(15) if i == 15 else p.add(odd_at(i), odd_at(i + 1))
    # Rows 0 and 16 go out as exact pairs: X[16] (row 0 of both columns), then X[0]. The banks
    # hold rows 1..15 only, row i at 16 (i - 1).
    for i in range(1, 16):
        p.store(x[16 + i], f'({16 * (i - 1)}*EXT)(%[low])')
    for j in range(1, 16):
        p.store(x[16 - j], f'({16 * (j - 1)}*EXT)(%[high])')
    p.store_pair(x[16], 0)
    p.store_pair(x[0], 1)
    return p


if __name__ == '__main__':
    code, slots = best_program(synth_matrixing(), SEARCH_ROUNDS)
    operands = ('in (32 samples), low and high (rows 1..15 of the bank columns, the only ones the banks hold, 16 values apart), cos (the '
                'coefficient pairs); behind the spill slots X[16] and X[0] as pairs')
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), '..', 'plugins', 'dec_mpegaudio')
    with open(os.path.join(target, 'synth_matrixing_x87.h'), 'w') as f:
        f.write(header('synth_matrixing', code, slots, operands, 'tools/gen_x87_programs.py'))
