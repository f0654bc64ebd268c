#version 420 core
// Text from a single-channel glyph atlas: the atlas gives the coverage, the modulation and vertex
// colours the colour. Uncovered fragments are discarded, so they leave no depth behind.
in vec2 vUV;
in vec4 vColor;

uniform sampler2D ts_diffuse;
uniform vec4 mod_color;

out vec4 outColor;

void main()
{
    float coverage = texture(ts_diffuse, vUV).r;
    vec4 color = vec4(vColor.rgb * mod_color.rgb, vColor.a * mod_color.a * coverage);
    if (color.a <= 0.0)
        discard;
    outColor = color;
}
