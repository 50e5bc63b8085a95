"""Reference colour conversions for the engine's tests, through colorsys.

rgb2hsv FILE: lines "r g b" (0...255) -> lines "h s v" (degrees, 0...1, 0...255)
hsv2rgb FILE: lines "h s v" (degrees, 0...1, 0...255) -> lines "r g b" (0...255)
"""
import colorsys
import sys


def main():
    mode, path = sys.argv[1], sys.argv[2]
    out = []
    with open(path) as lines:
        for line in lines:
            a, b, c = (float(x) for x in line.split())
            if mode == "rgb2hsv":
                h, s, v = colorsys.rgb_to_hsv(a / 255, b / 255, c / 255)
                out.append("%r %r %r" % (h * 360, s, v * 255))
            else:
                r, g, bl = colorsys.hsv_to_rgb(a / 360, b, c / 255)
                out.append("%r %r %r" % (r * 255, g * 255, bl * 255))
    sys.stdout.write("\n".join(out) + "\n")


main()
