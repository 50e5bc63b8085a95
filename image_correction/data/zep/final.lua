-- The automatic picture optimisation of the movie editor runs the profile
-- "example": balance the colours, stretch a flat picture, add a little
-- contrast and sharpen.
--
-- A picture counts as flat when its RMS contrast, the deviation of its
-- luminance, is low. (The analyser's contrast_rms weighs the counts of the
-- luminance histogram rather than its levels and grows with the picture's
-- size, so no fixed bound would tell a flat picture by it.)
local FLAT_DEVIATION = 32

profile_example = {
  run = function(img)
    white_balance(img, "grayworld", true)
    if std_l(img) < FLAT_DEVIATION then
      linear_contrast_stretch(img, 0.005, 0.005)
    end
    reset_analyzer(img)
    s_curve(img, 0.5)
    sharpen(img, 1)
  end,
}
