#version 420 core
// The texture times the vertex colour times the modulation colour. Fully transparent fragments are
// discarded, so they leave no depth behind to hide what is drawn after them.
in vec2 vUV;
in vec4 vColor;

uniform sampler2D ts_diffuse;
uniform vec4 mod_color;

out vec4 outColor;

void main()
{
    vec4 color = texture(ts_diffuse, vUV) * vColor * mod_color;
    if (color.a <= 0.0)
        discard;
    outColor = color;
}
