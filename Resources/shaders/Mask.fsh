// Shows the sprite's picture only where the back (mask) picture is opaque. The mask's colour is
// ignored: only its alpha counts, so a white flask shape with soft edges gives soft edges here.
// Textures are premultiplied, so all four channels are scaled by the mask's coverage; the
// sprite's colour and opacity apply as for any sprite.
#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D u_texture;     // unit 0: the sprite's own texture (the scale picture)
uniform sampler2D t_BackTexture; // unit 1: the mask

varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec2 v_maskCoord;

void main()
{
    vec4 picture = texture2D(u_texture, v_texCoord);
    float coverage = texture2D(t_BackTexture, v_maskCoord).a;
    gl_FragColor = v_fragmentColor * picture * coverage;
}
